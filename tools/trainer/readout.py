"""Re-solves a trained network's output layer by least squares.

The output layer is the one part of the network whose effect is linear:
y = x + w . b + c, where b, the second GRU's states, does not depend on w or c. Adam
leaves it wherever the loss's gradient happened to balance over its last batches;
the exact minimum of the loss's quadratic part (its error and offset terms, not its
log spectra) over a larger set comes out of one 65 x 65 linear system. Beside the
training clips the system holds steady sines (the tone-spectrum term's bank): a line
all but removes a loud tone far above its corner, and what the network leaves of it
there (a leak past the output low-pass, a folded harmonic) is often the difference of
larger terms in the states, which only the readout can make cancel. Each tone's error
is weighed against what the line leaves of it and a millionth of the input, so that
leak costs as much as it is loud against the line.

A ridge of a share of each weight's own curvature keeps the solution near the
trained one wherever the material says little.

  readout.py --model bbd1 --out DIR [--ridge 1e-2] [--documents DIR]

reads the committed document (or the one in --documents), writes the refitted one (after the DC trim) and
prints the loss before and after; with --metrics FILE it also measures it there.
With --project-chip WEIGHT --features UNITS the free units' readings are first made
to hear high tones as the chip's input does (structured.project_to_chip), and the
readout re-solved around them."""

from __future__ import annotations

import argparse
import json
import os

import numpy as np
import torch

import data
import export
import measure
import network
import structured
import train

CLIPS = 320  # training clips in the system, drawn once from the fourth stage's material
TONE_SHARE = 1e-6  # the input's share in a tone's norm
DC_INPUT_SHARE = 1e-3  # as the clips pass's DC term
CHUNK = 32  # clips run through the network at once


def states(net, x: np.ndarray) -> np.ndarray:
    """The second GRU's states for signals [rows, samples], from rest, with a column
    of ones for the bias: [rows, samples, hidden + 1]."""
    xt = torch.from_numpy(x.astype(np.float32))[..., None]
    with torch.no_grad():
        a, _ = net.gru(net.input_dense(xt))
        b, _ = net.gru2(a)
    b = b.double().numpy()
    return np.concatenate([b, np.ones(b.shape[:2] + (1,))], axis=2)


class Normal:
    """The normal equations of a weighted least-squares problem in the readout's
    change d: minimise sum_k |r_k - B_k d|^2 weight_k, kept as G = sum B^T B weight,
    g = sum B^T r weight and the cost at d = 0."""

    def __init__(self, size: int):
        self.G, self.g, self.cost = np.zeros((size, size)), np.zeros(size), 0.0

    def add(self, b: np.ndarray, r: np.ndarray, weight: float) -> None:
        self.G += weight * b.T @ b
        self.g += weight * b.T @ r
        self.cost += weight * float(r @ r)

    def add_mean(self, b: np.ndarray, r: np.ndarray, weight: float) -> None:
        """A clip's offset: its mean error, as one row."""
        self.add(b.mean(0)[None, :], np.array([r.mean()]), weight)

    def scaled(self, k: float) -> "Normal":
        out = Normal(self.g.size)
        out.G, out.g, out.cost = self.G * k, self.g * k, self.cost * k
        return out

    def __iadd__(self, other: "Normal") -> "Normal":
        self.G, self.g, self.cost = self.G + other.G, self.g + other.g, self.cost + other.cost
        return self

    def cost_at(self, d: np.ndarray) -> float:
        return self.cost - 2.0 * float(self.g @ d) + float(d @ self.G @ d)


def readout(net) -> np.ndarray:
    return np.concatenate(
        [net.output_dense.weight.detach().double().numpy()[0], net.output_dense.bias.detach().double().numpy()]
    )


def clip_terms(net, x: np.ndarray, t: np.ndarray, input_share: float) -> Normal:
    """The clips pass's error and offset terms, per clip: 0.75 of the pre-emphasised
    error against the pre-emphasised target and `input_share` of the input, and 0.25
    of the offset against the target's mean square and a thousandth of the input's.
    Averaged over the clips."""
    w = readout(net)
    normal = Normal(w.size)
    pe = lambda v: v[1:] - train.PRE_EMPHASIS * v[:-1]
    for s in range(0, x.shape[0], CHUNK):
        xs, ts = x[s : s + CHUNK], t[s : s + CHUNK]
        b = states(net, xs)
        r = ts - (xs + b @ w)
        den = np.array([np.sum(pe(ti) ** 2) + input_share * np.sum(pe(xi) ** 2) for xi, ti in zip(xs, ts)])
        energy = np.mean(ts**2, axis=1) + DC_INPUT_SHARE * np.mean(xs**2, axis=1)
        # The batch's own floors, as the training loss has them.
        den, energy = den + 1e-3 * den.mean() + 1e-10, energy + 1e-3 * energy.mean() + 1e-10
        for i in range(xs.shape[0]):
            normal.add(pe(b[i]), pe(r[i]), 0.75 / den[i])
            normal.add_mean(b[i], r[i], 0.25 / energy[i])
    return normal.scaled(1.0 / x.shape[0])


def tone_terms(net, x: np.ndarray, t: np.ndarray, settle: int, share: float = TONE_SHARE) -> Normal:
    """Each steady sine's error after `settle` samples against what the line leaves of
    it and `share` of the input, and its offset likewise. Averaged over the sines."""
    w = readout(net)
    normal = Normal(w.size)
    for s in range(0, x.shape[0], 4 * CHUNK):
        xs, ts = x[s : s + 4 * CHUNK], t[s : s + 4 * CHUNK]
        b = states(net, xs)[:, settle:]
        xs, ts = xs[:, settle:], ts[:, settle:]
        r = ts - (xs + b @ w)
        for i in range(xs.shape[0]):
            normal.add(b[i], r[i], 1.0 / (np.sum(ts[i] ** 2) + share * np.sum(xs[i] ** 2) + 1e-10))
            energy = np.mean(ts[i] ** 2) + DC_INPUT_SHARE * np.mean(xs[i] ** 2) + 1e-10
            normal.add_mean(b[i], r[i], 0.25 / energy)
    return normal.scaled(1.0 / x.shape[0])


def refit(net, normal: Normal, ridge: float) -> tuple[float, float]:
    """Moves the readout to the minimum of `normal` plus ridge * diag(G) |d|^2, trims
    the network's offset at rest and returns the cost before and after."""
    d = np.linalg.solve(normal.G + ridge * np.diag(np.diag(normal.G)), normal.g)
    w = readout(net) + d
    with torch.no_grad():
        net.output_dense.weight[0] = torch.as_tensor(w[:-1], dtype=torch.float32)
        net.output_dense.bias[0] = float(w[-1])
    network.trim_dc(net)
    return normal.cost, normal.cost_at(d)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--model", choices=list(network.DOCUMENTS), required=True)
    p.add_argument("--documents", default=os.path.join(here, "..", "..", "engine", "models"))
    p.add_argument("--out", required=True, help="where the refitted document goes")
    p.add_argument("--work", default=os.path.join(here, "runs"), help="holds cache/, the cached signals")
    p.add_argument("--seed", type=int, default=7, help="the training's seed: its signals")
    p.add_argument("--ridge", type=float, default=1e-2)
    p.add_argument("--input-share", type=float, default=1e-4, help="the input's share in a clip's norm")
    p.add_argument(
        "--project-chip",
        type=float,
        metavar="WEIGHT",
        help="first makes the free units hear high tones as the chip's input does (structured.project_to_chip)",
    )
    p.add_argument("--features", default="", help="with --project-chip: the level detectors, which keep their readings")
    p.add_argument("--threads", type=int, default=2)
    p.add_argument("--metrics", help="measures the refitted document into this file, keeping its training's figures")
    args = p.parse_args()
    torch.set_num_threads(args.threads)
    net = network.load_document(os.path.join(args.documents, network.DOCUMENTS[args.model]))
    if args.project_chip is not None:
        features = [int(u) for u in args.features.split(",") if u]
        structured.project_to_chip(net, args.model, features, args.project_chip)
    x, t = data.cached(args.work, args.model, str(data.MATERIAL), 2400, seed=data.training_seed(args.seed))
    chosen = np.sort(np.random.default_rng(args.seed).choice(x.shape[0], CLIPS, replace=False))
    normal = clip_terms(net, x[chosen], t[chosen], args.input_share)
    del x, t
    length = train.TONE_SETTLE + train.TONE_WINDOW
    xt, tt = data.cached(args.work, args.model, "tones", train.TONE_BANK, seed=7000 + args.seed, length=length)
    tones = tone_terms(net, xt, tt, train.TONE_SETTLE)
    print(f"{args.model}: clips {normal.cost:.5f}, tones {tones.cost:.5f}", flush=True)
    normal += tones
    before, after = refit(net, normal, args.ridge)
    os.makedirs(args.out, exist_ok=True)
    out = os.path.join(args.out, network.DOCUMENTS[args.model])
    with open(out, "w") as f:
        f.write(export.export_document(net))
    print(f"{args.model}: readout refitted, cost {before:.5f} -> {after:.5f}; wrote {out}", flush=True)
    if args.metrics:
        kept = {}
        if os.path.exists(args.metrics):
            with open(args.metrics) as f:
                old = json.load(f)
            kept = {k: old[k] for k in ("training_seconds", "batches", "stage", "earlier_batches") if k in old}
        m = measure.measure(args.model, lambda x: network.run(net, x), stream=lambda: network.streamer(net))
        m.update(kept, readout_cost=[before, after])
        with open(args.metrics, "w") as f:
            json.dump(m, f, indent=1)
        print(json.dumps(m), flush=True)


if __name__ == "__main__":
    main()
