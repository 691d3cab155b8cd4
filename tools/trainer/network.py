"""The engine's delay-line network in PyTorch, and its weight documents.

Network: dense(1->64) - GRU(64) - GRU(64) - dense(64->1), residual y = x + net(x), at
44.1 kHz; module names give the document's key prefixes. The trainer trains it laid out
as a reference line is (structured.py); this is what is validated, measured and
exported."""

from __future__ import annotations

import json

import numpy as np
import torch

DOCUMENTS = {"bbd1": "model13.json", "bbd2": "model12.json", "pt1": "model19.json", "pt2": "model18.json"}


class DelayLineNet(torch.nn.Module):
    """The network of the engine; module names give the document's key prefixes."""

    def __init__(self, hidden: int = 64):
        super().__init__()
        self.input_dense = torch.nn.Linear(1, hidden)
        self.gru = torch.nn.GRU(hidden, hidden, batch_first=True)
        self.gru2 = torch.nn.GRU(hidden, hidden, batch_first=True)
        self.output_dense = torch.nn.Linear(hidden, 1)
        with torch.no_grad():  # start near the identity: net(x) small
            self.output_dense.weight.mul_(0.1)
            self.output_dense.bias.zero_()

    def forward(self, x, state=None):
        """x: [batch, time, 1]; returns y = x + net(x) and the two hidden states."""
        h1, h2 = (None, None) if state is None else state
        a, h1 = self.gru(self.input_dense(x), h1)
        b, h2 = self.gru2(a, h2)
        return x + self.output_dense(b), (h1, h2)


def run(net, x: np.ndarray, block: int = 44100) -> np.ndarray:
    """Runs the network over signals [rows, samples] from rest (no gradients)."""
    xt = torch.from_numpy(np.atleast_2d(x).astype(np.float32))[..., None]
    out, state = [], None
    with torch.no_grad():
        for s in range(0, xt.shape[1], block):
            y, state = net(xt[:, s : s + block], state)
            out.append(y)
    return torch.cat(out, dim=1)[..., 0].double().numpy()


def streamer(net):
    """A block processor over the network that carries its hidden state."""
    state = [None]

    def process(xb: np.ndarray) -> np.ndarray:
        with torch.no_grad():
            y, state[0] = net(torch.from_numpy(xb.astype(np.float32))[None, :, None], state[0])
        return y[0, :, 0].double().numpy()

    return process


def trim_dc(net) -> float:
    """Makes net(0) = 0: the output bias cancels the output at the hidden states'
    fixed point under silence (the fixed point does not depend on that bias)."""
    y = run(net, np.zeros((1, 2 * 44100)))
    offset = float(y[0, -1])
    with torch.no_grad():
        net.output_dense.bias.sub_(offset)
    return offset


def read_document(path: str) -> dict:
    """A weight document's tensors by their module names (the inverse of
    export.export_document)."""
    with open(path) as f:
        doc = json.load(f)
    return {key.removeprefix("_orig_mod."): torch.tensor(value, dtype=torch.float32) for key, value in doc.items()}


def load_document(path: str) -> DelayLineNet:
    """The network of a weight document."""
    net = DelayLineNet()
    net.load_state_dict(read_document(path))
    return net
