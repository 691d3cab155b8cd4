"""Trains one delay-line network against its reference colouring and writes its
weight document and its measurements.

  /usr/bin/python3 train.py --model bbd1 --out ../../engine/models

Network: dense(1->64) - GRU(64) - GRU(64) - dense(64->1), residual y = x + net(x),
at 44.1 kHz. Loss: error-to-signal ratio of pre-emphasised signals
(e[n] - 0.85 e[n-1]) plus a DC term, 0.75/0.25, with truncated back-propagation
through time; the fourth stage adds a multi-resolution log-spectral term that hears
the top of the band and aliasing, and can add a term over the whole spectrum of
steady sines, where a folded harmonic stands alone however quiet. Everything is
seeded, so the same command with the same thread count gives the same document on
the same machine; a stopped run goes on from its last validation with --resume."""

from __future__ import annotations

import argparse
import copy
import json
import math
import os
import time

import numpy as np
import torch

import loops
import references
import signals
import structured
from export import export_document
import measure as measure_module
from measure import measure

DOCUMENTS = {"bbd1": "model13.json", "bbd2": "model12.json", "pt1": "model19.json", "pt2": "model18.json"}
SEGMENT = 22050  # samples per training clip (0.5 s)
WARMUP = 200  # samples run before the loss counts
CHUNK = 1000  # samples per truncated back-propagation step
PRE_EMPHASIS = 0.85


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
    """Runs the trained network over signals [rows, samples] from rest (no gradients)."""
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


def pre_emphasis(e: torch.Tensor) -> torch.Tensor:
    return e[:, 1:] - PRE_EMPHASIS * e[:, :-1]


def loss_fn(y: torch.Tensor, target: torch.Tensor, x: torch.Tensor) -> torch.Tensor:
    """0.75 ESR(pre-emphasised) + 0.25 DC, each normalised per clip so quiet clips
    count as much as loud ones. A share of the input's energy (`input_share`, a
    twentieth unless a pass asks for less) joins each clip's norm, so a clip the line
    all but removes (a tone far above its corner) is judged against its input rather
    than against almost nothing; a thousandth of the batch's mean does the same for
    stretches of silence.

    The third stage shares the ESR's weight with the plain error-to-signal ratio of
    the whole batch (`pooled`): what a listener hears, and the held-out figure, is
    dominated by the loud clips and by the low end that pre-emphasis plays down.
    `loud` weighs clips whose input peaks at or above the nominal -6 dBFS more: the
    level a line gives a driven input is learnt from those."""
    y, target, x = y[..., 0], target[..., 0], x[..., 0]
    num = pre_emphasis(target - y).pow(2).sum(1)
    den = pre_emphasis(target).pow(2).sum(1) + input_share * pre_emphasis(x).pow(2).sum(1)
    esr = num / (den + 1e-3 * den.mean() + 1e-10)
    energy = target.pow(2).mean(1) + dc_input_share * x.pow(2).mean(1)
    offset = (target - y).mean(1).pow(2)
    dc = offset / (energy + 1e-3 * energy.mean() + 1e-10)
    weight = 1.0 + loud * (x.abs().amax(1) >= 0.5).float()
    plain = (target - y).pow(2).sum() / (target.pow(2).sum() + 1e-10)
    total = ((0.75 * (1.0 - pooled) * esr + 0.25 * dc + absolute_dc * offset) * weight).mean() + 0.75 * pooled * plain
    if spectral > 0.0:
        total = total + spectral * spectral_loss(y[..., None], target[..., None])
    return total


# Weight of the DC error in absolute terms (the third stage): in the feedback loop a
# loud clip's small relative DC error is what piles up.
absolute_dc = 0.0
# The input's share in the ESR's norm: a smaller one holds a clip the line all but
# removes (a sweep far above its corner) to what little the line leaves of it.
input_share = 0.05
# The input's share in the DC term's norm. A line passes no DC whatever it is fed: a
# smaller share makes a loud bright input that the line all but removes no excuse for
# the offset a bent network puts out.
dc_input_share = 0.05
# Share of the ESR taken by the batch's plain ESR, and the extra weight of driven clips.
pooled = 0.0
loud = 0.0


# Weight of the log-spectral term (the fourth stage).
spectral = 0.0
SPECTRAL_SIZES = (128, 256, 512)
SPECTRAL_FLOOR_DBFS = -90.0


def spectral_loss(y: torch.Tensor, target: torch.Tensor) -> torch.Tensor:
    """Mean distance of log magnitudes over short-time spectra of 128, 256 and 512
    samples (Hann windows, hop a quarter), each bin's magnitude floored at that of a
    -90 dBFS sine. A ratio of magnitudes counts the same at any level, so a folded
    harmonic 60 dB above what the reference leaves there costs as much at 900 Hz as a
    wrong partial at 15 kHz, however little energy either carries."""
    y, target = y[..., 0], target[..., 0]
    total = 0.0
    for n in SPECTRAL_SIZES:
        window = torch.hann_window(n, periodic=True, dtype=y.dtype)
        floor = 10 ** (SPECTRAL_FLOOR_DBFS / 20) * float(window.sum()) / 2
        def magnitude(v):
            z = torch.stft(v, n, hop_length=n // 4, window=window, center=False, return_complex=True)
            return torch.sqrt(z.real.pow(2) + z.imag.pow(2) + floor**2)
        total = total + (magnitude(y).log() - magnitude(target).log()).abs().mean()
    return total / len(SPECTRAL_SIZES)


# Weight of the tone-spectrum term (--tonal: bbd1's fifth pass of the fifth stage), and its sines.
tonal = 0.0
TONE_ROWS = 16  # sines per step
TONE_SETTLE = 2048  # samples run before the analysed window, without gradients
TONE_WINDOW = 2048
TONE_EVERY = 4  # the term joins every fourth back-propagation step
TONE_FLOOR_DBFS = -100.0
TONE_BANK = 1024


def tone_window(n: int, dtype) -> torch.Tensor:
    """4-term Blackman-Harris: its side lobes (-92 dB) stay under a loud sine's aliases."""
    k = torch.arange(n, dtype=dtype)
    c = [0.35875, -0.48829, 0.14128, -0.01168]
    return sum(a * torch.cos(2 * math.pi * i * k / n) for i, a in enumerate(c))


def tone_loss(y: torch.Tensor, target: torch.Tensor) -> torch.Tensor:
    """Summed distance of log magnitudes over one long spectrum of each steady sine
    (amplitudes read against a full-scale sine, floored at -100 dBFS), averaged over
    the sines. Nearly every bin of the reference's spectrum is at the floor, so what
    this hears is a folded harmonic, however quiet, and the level of each real one."""
    w = tone_window(y.shape[1], y.dtype)
    scale = 2.0 / float(w.sum())
    floor = 10 ** (TONE_FLOOR_DBFS / 20)

    def magnitude(v):
        z = torch.fft.rfft(v * w, dim=1) * scale
        return torch.sqrt(z.real.pow(2) + z.imag.pow(2) + floor**2)

    return (magnitude(y).log() - magnitude(target).log()).abs().sum(1).mean()


def tone_step(net, xs: torch.Tensor, ts: torch.Tensor, rng) -> torch.Tensor:
    rows = torch.from_numpy(rng.choice(xs.shape[0], size=TONE_ROWS, replace=False))
    xb, tb = xs[rows], ts[rows]
    with torch.no_grad():
        _, state = net(xb[:, :TONE_SETTLE])
    y, _ = net(xb[:, TONE_SETTLE:], state)
    return tone_loss(y[..., 0], tb[:, TONE_SETTLE:, 0])


# The small-signal term (the structured network's second pass, --anchor): quiet noise
# after silence, run from rest, on every fourth back-propagation step.
ANCHOR_ROWS = 8
ANCHOR_SILENCE = 1000  # samples of silence before the noise
ANCHOR_LENGTH = 3200
ANCHOR_EVERY = 4
ANCHOR_BANK = 256


def anchor_step(net, xs: torch.Tensor, ts: torch.Tensor, rng) -> torch.Tensor:
    """Error-to-signal ratio of quiet noise started from rest, per clip: below -40 dBFS
    every line is linear, so this holds the small-signal response (its gain and its
    top end, which the loud material hides) where the network began, and the silence
    before the noise keeps a network woken from rest quiet."""
    rows = torch.from_numpy(rng.choice(xs.shape[0], size=ANCHOR_ROWS, replace=False))
    y, _ = net(xs[rows])
    t = ts[rows]
    # The constant the network puts out at rest is trimmed on export (trim_dc); at this
    # level it would swamp everything else the term hears.
    e = y - t
    e = e - e.mean(1, keepdim=True)
    return (e.pow(2).sum(1) / t.pow(2).sum(1)).mean()


def esr(y: np.ndarray, target: np.ndarray) -> float:
    return float(np.sum((target - y) ** 2) / np.sum(target**2))


def quiet_esr(y: np.ndarray, target: np.ndarray) -> float:
    """The small-signal term's figure: each clip's error without its constant part."""
    e = target - y
    e = e - e.mean(axis=1, keepdims=True)
    return float(np.mean(np.sum(e**2, axis=1) / np.sum(target**2, axis=1)))


def trim_dc(net) -> float:
    """Makes net(0) = 0: the output bias cancels the output at the hidden states'
    fixed point under silence (the fixed point does not depend on that bias)."""
    y = run(net, np.zeros((1, 2 * 44100)))
    offset = float(y[0, -1])
    with torch.no_grad():
        net.output_dense.bias.sub_(offset)
    return offset


def read_document(path: str) -> dict:
    """A committed weight document's tensors by their module names (the inverse of
    export_document)."""
    with open(path) as f:
        doc = json.load(f)
    return {key.removeprefix("_orig_mod."): torch.tensor(value, dtype=torch.float32) for key, value in doc.items()}


def load_document(net, path: str) -> None:
    """Starts from a committed weight document."""
    net.load_state_dict(read_document(path))


# The stage whose material a stage trains on: the fifth (the structured network,
# trained from the reference's own linear line) learns from the fourth's.
MATERIAL = {1: 1, 2: 2, 3: 3, 4: 4, 5: 4}


def training_set(args, stage: int, count: int, seed: int) -> np.ndarray:
    """Stage 1: music, speech and noise; stage 2 adds DC steps and sub-audio swells;
    stage 3 adds long loud overload and, for a fifth of the clips, what the model
    hears inside the kernel's feedback loop; stage 4 adds loud bright material."""
    if stage < 3:
        return shared_signals(args, f"stage{stage}.{count}x{SEGMENT}.{seed}", count, SEGMENT, seed, low_frequencies=stage == 2)
    looped = count // 5
    plain = shared_signals(
        args,
        f"stage{stage}.{count - looped}x{SEGMENT}.{seed}",
        count - looped,
        SEGMENT,
        seed,
        low_frequencies=True,
        loud=True,
        bright=stage == 4,
    )
    groups = 8 if looped >= 64 else 1
    return np.concatenate([plain, loops.record(args.model, looped, SEGMENT, seed=seed + 1, groups=groups)])


def _load_or_make(path: str, make) -> dict:
    """Reads a cached .npz, or makes it and writes it atomically (several trainings
    may make the same file at once; each writes its own temporary)."""
    if os.path.exists(path):
        with np.load(path) as data:
            return dict(data)
    arrays = make()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = f"{path}.{os.getpid()}.tmp.npz"
    np.savez(temporary, **arrays)
    os.replace(temporary, path)
    return arrays


def shared_signals(args, key: str, count: int, length: int, seed: int, **kinds) -> np.ndarray:
    """Signals that do not depend on the model, made once for all four."""
    path = os.path.join(args.work, "cache", f"signals.{key}.npz")
    return _load_or_make(path, lambda: {"x": signals.make_set(count, length, seed=seed, **kinds)})["x"]


def cached(args, kind: str, count: int, seed: int, length: int = SEGMENT) -> tuple[np.ndarray, np.ndarray]:
    """A training or validation set and its reference's output, made once and kept in
    runs/cache. kind: a stage ("1" to "4"), "plain" (held-out-like material for
    choosing the best weights), "bright" (the same with loud bright material) or
    "tones" (steady sines for the tone-spectrum term)."""

    def make():
        if kind == "plain":
            x = shared_signals(args, f"plain.{count}x{length}.{seed}", count, length, seed)
        elif kind == "tones":
            x = signals.held_sines(count, length, seed)
        elif kind == "quiet":
            x = signals.quiet_noise(count, length, seed, ANCHOR_SILENCE)
        elif kind == "bright":
            x = shared_signals(
                args, f"bright.{count}x{length}.{seed}", count, length, seed, low_frequencies=True, loud=True, bright=True
            )
        else:
            x = training_set(args, int(kind), count, seed)
        return {"x": x, "t": references.make_line(args.model).process(x)}

    data = _load_or_make(os.path.join(args.work, "cache", f"{args.model}.{kind}.{count}x{length}.{seed}.npz"), make)
    return data["x"], data["t"]


def checkpoint_path(args, stage: int, what: str = "best") -> str:
    return os.path.join(args.work, f"{args.model}.{what}.pt" if stage == 1 else f"{args.model}.stage{stage}.{what}.pt")


# Sines for choosing the fourth stage's best weights by their aliasing (other tones
# than those measure.py reports).
VALID_ALIAS_HZ = (7000, 13000, 17000)
VALID_ALIAS_DBFS = (-6.0, -18.0)


# Against the reference: tones from 5 to 20 kHz, every `--alias-step` hertz.
def reference_alias_hz(step: int) -> tuple:
    return tuple(range(5000 + step // 2, 20501, step)) if step >= 1000 else tuple(range(5000, 20001, step))


def alias_score(net, bounds: tuple | None = None) -> float:
    """Mean excess of the largest aliases over -80 dBFS, in dB (0 when all are below);
    with `bounds` (tones and what each may reach), the largest excess over each tone's
    own bound instead."""
    if bounds is None:
        found = measure_module.aliases(lambda x: run(net, x), VALID_ALIAS_DBFS, VALID_ALIAS_HZ)
        return float(np.mean([max(a["alias_dbfs"] + 80.0, 0.0) for a in found]))
    hz, limits = bounds
    found = measure_module.aliases(lambda x: run(net, x), VALID_ALIAS_DBFS, hz)
    return float(max(max(a["alias_dbfs"] - b, 0.0) for a, b in zip(found, limits)))


def reference_alias_bounds(line, step: int) -> tuple:
    """The tones and what each one's alias may reach: within 6 dB of the reference's
    own, or -80 dBFS, whichever is higher (a network need not be cleaner than its line)."""
    hz = reference_alias_hz(step)
    found = measure_module.aliases(line.process, VALID_ALIAS_DBFS, hz)
    return hz, [max(a["alias_dbfs"] + 6.0, -80.0) for a in found]


# The fourth stage's choice of weights also keeps the small-signal gain: its loss
# hardly hears a few tenths of a dB, and the kernel's output gain relies on 1/G.
GAIN_TOLERANCE_DB = 0.3
GAIN_WEIGHT = 0.05  # validation cost per dB beyond the tolerance
# Nor may the fourth stage trade the plain material's ESR for fewer aliases: each
# 0.001 above the starting document's costs as much as 20 dB of aliasing.
PLAIN_WEIGHT = 10.0


def small_signal_error_db(net, name: str) -> float:
    """Gain of a 1 kHz sine at -32 dBFS against 1/G, in dB."""
    s = references.sine(10 ** (-32 / 20))
    g = references.KERNEL_GAINS[references.MODEL_ORDER.index(name)]
    return 20 * math.log10(float(references.rms_gain(s, run(net, s))[0]) * g)


def train(args) -> None:
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)
    line = references.make_line(args.model)
    started = time.time()

    # Stage 2 goes on from stage 1's best weights with DC steps and sub-audio swells
    # added to the signals, so the network learns the line's coupling. Stage 3 goes on
    # from the committed document with overload and the feedback loop's own material;
    # stage 4 from the document again with loud bright material and the spectral term.
    # Stage 5 trains the structured network (structured.py) from the reference's own
    # linear line, on the fourth stage's material and loss.
    global absolute_dc, pooled, loud, spectral, tonal, dc_input_share, input_share
    dc_input_share, input_share = args.dc_input_share, args.input_share
    late = args.stage >= 3
    bright = args.stage >= 4
    material = MATERIAL[args.stage]
    absolute_dc = 2.0 if late else 0.0
    pooled = args.pooled if late else 0.0
    loud = args.loud if late else 0.0
    spectral = args.spectral if bright else 0.0
    tonal = args.tonal if bright else 0.0
    x_train, t_train = cached(args, str(material), args.clips, seed=1000 * (2 * material - 1) + args.seed)
    x_valid, t_valid = cached(args, str(material), 16, seed=2000 * material + args.seed)
    # The later stages choose their best weights on the plain material as well as on
    # their own (their own is mostly overload, which would hide the rest), the fourth
    # also on bright material and on how far its aliases stand above -80 dBFS.
    extra = [cached(args, "plain", 32, seed=5000 + args.seed, length=2 * SEGMENT)] if late else []
    if bright:
        extra.append(cached(args, "bright", 32, seed=6000 + args.seed, length=2 * SEGMENT))
    quiet = cached(args, "quiet", 32, seed=8100 + args.seed, length=ANCHOR_LENGTH) if args.anchor > 0.0 else None
    if tonal > 0.0:
        x_tones, t_tones = cached(args, "tones", TONE_BANK, seed=7000 + args.seed, length=TONE_SETTLE + TONE_WINDOW)
        tone_xs = torch.from_numpy(x_tones.astype(np.float32))[..., None]
        tone_ts = torch.from_numpy(t_tones.astype(np.float32))[..., None]
    if args.anchor > 0.0:
        x_quiet, t_quiet = cached(args, "quiet", ANCHOR_BANK, seed=8000 + args.seed, length=ANCHOR_LENGTH)
        quiet_xs = torch.from_numpy(x_quiet.astype(np.float32))[..., None]
        quiet_ts = torch.from_numpy(t_quiet.astype(np.float32))[..., None]
    print(f"{args.model}: data ready in {time.time() - started:.0f} s", flush=True)
    if args.prepare:
        return
    xs = torch.from_numpy(x_train.astype(np.float32))[..., None]
    ts = torch.from_numpy(t_train.astype(np.float32))[..., None]

    shaped = args.stage == 5
    if shaped:
        net = structured.StructuredNet(args.model, seed=args.seed)
        document = args.start and args.start.endswith(".json")
        if args.start and not document:  # a later pass goes on from an earlier one's best weights
            net.load_state_dict(torch.load(args.start)["state"])
        if args.envelope:
            net.add_envelope([int(u) for u in args.envelope.split(",")])
        if args.band_envelope:
            net.add_envelope([int(u) for u in args.band_envelope.split(",")], source="band")
        if args.ducking:
            net.add_ducking()
        if document:  # a committed document of this layout: laid out first, so what reads its levels is kept
            net.load_plain(read_document(args.start))
        if args.floor is not None:  # after the document, which may not have it yet
            net.add_floor(args.floor, args.floor_db)
        if args.ducking_rate != 1.0:
            net.set_ducking_rate(args.ducking_rate)
    else:
        net = DelayLineNet()
    if args.stage == 2:
        net.load_state_dict(torch.load(checkpoint_path(args, 1))["state"])
    elif late and not shaped:
        load_document(net, args.start or os.path.join(args.out, DOCUMENTS[args.model]))
    engine_net = (lambda: net.plain()) if shaped else (lambda: net)

    document_plain = [math.inf]  # the starting document's ESR on the plain material
    alias_bounds = reference_alias_bounds(line, args.alias_step) if args.alias_reference else None

    def validate() -> tuple[float, str]:
        plain = engine_net()
        v = esr(run(plain, x_valid), t_valid)
        parts = [f"{v:.5f}"]
        outputs = [run(plain, x) for x, _ in extra]
        errors = [esr(y, t) for y, (_, t) in zip(outputs, extra)]
        if quiet is not None:  # the small-signal response counts in the choice too
            errors.append(quiet_esr(run(plain, quiet[0]), quiet[1]))
        v += sum(errors)
        parts += [f"{e:.5f}" for e in errors]
        if bright and args.clip_weight > 0.0:  # a pooled figure hides the clips a line all but removes
            worst = float(np.max(measure_module.clip_esr(outputs[-1], extra[-1][1])))
            v += args.clip_weight * max(worst - 0.05, 0.0)
            parts.append(f"worst clip {worst:.3f}")
        if bright:
            a = alias_score(plain, alias_bounds)
            off = small_signal_error_db(plain, args.model)
            if document_plain[0] == math.inf and not shaped:  # the first validation is the document's own
                document_plain[0] = errors[0]
            v += args.alias_weight * a + GAIN_WEIGHT * max(abs(off) - GAIN_TOLERANCE_DB, 0.0)
            v += PLAIN_WEIGHT * max(errors[0] - document_plain[0], 0.0)
            parts.append(f"aliases +{a:.1f} dB, gain {off:+.2f} dB")
        if shaped:
            with torch.no_grad():
                parts.append(f"exposure {float(net.exposure()):.3f}")
                parts.append(f"chip exposure {float(net.chip_exposure()):.3f}")
        return v, " ".join(parts)

    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    best, best_state, bad, first = math.inf, copy.deepcopy(net.state_dict()), 0, 0
    resume = checkpoint_path(args, args.stage, "resume")
    if args.resume and os.path.exists(resume):
        c = torch.load(resume)
        net.load_state_dict(c["state"])
        opt.load_state_dict(c["optimizer"])
        rng.bit_generator.state = c["rng"]
        best, best_state, bad, first = c["best"], c["best_state"], c["bad"], c["batch"]
        document_plain[0] = c.get("document_plain", math.inf)
        started -= c["seconds"]
        print(f"{args.model}: resumed after batch {first}, best {best:.5f}", flush=True)
    elif late:  # never end worse than the document it started from
        best, parts = validate()
        up, down = references.drive_response(lambda s: run(engine_net(), s))
        print(f"{args.model}: from the document: valid {best:.5f} ({parts}) drive {up:+.2f} / {down:+.2f} dB", flush=True)
    batch = first - 1
    for batch in range(first, args.batches):
        rows = torch.from_numpy(rng.choice(args.clips, size=args.batch_size, replace=False))
        xb, tb = xs[rows], ts[rows]
        with torch.no_grad():
            _, state = net(xb[:, :WARMUP])
        total = 0.0
        for s in range(WARMUP, SEGMENT, CHUNK):
            linear_states = [] if shaped else None
            if shaped:
                y, state = net(xb[:, s : s + CHUNK], state, linear_states)
            else:
                y, state = net(xb[:, s : s + CHUNK], state)
            loss = loss_fn(y, tb[:, s : s + CHUNK], xb[:, s : s + CHUNK])
            if shaped:
                loss = loss + args.linear_weight * structured.linear_penalty(linear_states)
            if args.exposure > 0.0:
                loss = loss + args.exposure * net.exposure()
            if args.chip_exposure > 0.0:
                loss = loss + args.chip_exposure * net.chip_exposure()
            if args.anchor > 0.0 and ((s - WARMUP) // CHUNK) % ANCHOR_EVERY == 0:
                loss = loss + args.anchor * anchor_step(net, quiet_xs, quiet_ts, rng)
            if tonal > 0.0 and ((s - WARMUP) // CHUNK) % TONE_EVERY == 0:
                loss = loss + tonal * tone_step(net, tone_xs, tone_ts, rng)
            opt.zero_grad()
            loss.backward()
            torch.nn.utils.clip_grad_norm_(net.parameters(), 1.0)
            opt.step()
            state = tuple(h.detach() for h in state)
            total += float(loss)
        if (batch + 1) % args.validate_every == 0 or batch + 1 == args.batches:
            v, parts = validate()
            if v < best:
                best, best_state, bad = v, copy.deepcopy(net.state_dict()), 0
                checkpoint = {"state": best_state, "validation_esr": best, "batch": batch + 1}
                torch.save(checkpoint, checkpoint_path(args, args.stage))
            else:
                bad += 1
                if bad >= args.patience:  # plateau: halve the rate, go on from the best weights
                    for g in opt.param_groups:
                        g["lr"] *= 0.5
                    if args.rewind:
                        net.load_state_dict(best_state)
                    bad = 0
            lr = opt.param_groups[0]["lr"]
            up, down = references.drive_response(lambda s: run(engine_net(), s))
            print(
                f"{args.model}: batch {batch + 1} loss {total / math.ceil((SEGMENT - WARMUP) / CHUNK):.5f} "
                f"valid {v:.5f} ({parts}) best {best:.5f} drive {up:+.2f} / {down:+.2f} lr {lr:.2e} "
                f"{time.time() - started:.0f} s",
                flush=True,
            )
            if late:  # where a stopped run goes on
                state = {
                    "state": net.state_dict(),
                    "optimizer": opt.state_dict(),
                    "rng": rng.bit_generator.state,
                    "best": best,
                    "best_state": best_state,
                    "bad": bad,
                    "batch": batch + 1,
                    "seconds": time.time() - started,
                    "document_plain": document_plain[0],
                }
                torch.save(state, resume + ".tmp")
                os.replace(resume + ".tmp", resume)
            if lr < args.lr / 64:
                break
    seconds = time.time() - started
    if args.drive_search:
        best_state, best = drive_search(net, best_state, best, validate, line)
    finish(args, net, best_state, line, seconds, best, batch + 1)


# The saturator drives that --drive-search tries, as gains on the trained one.
DRIVES = (1.0, 1.05, 1.1, 1.15, 1.2, 1.25)
THD_RATIO = 1.5  # how far a network's harmonic distortion may lie from its line's


def drive_search(net, best_state, best, validate, line) -> tuple[dict, float]:
    """Chooses the saturator's drive (structured.StructuredNet.scale_drive) by the
    validation figure among the drives whose harmonic distortion at each level lies
    within THD_RATIO of the line's; the trained drive if none does."""
    reference = measure_module.thd(line.process)
    chosen = None
    for gain in DRIVES:
        net.load_state_dict(best_state)
        net.scale_drive(gain)
        v, parts = validate()
        plain = net.plain()
        distortion = measure_module.thd(lambda x: run(plain, x))
        within = all(r / THD_RATIO <= d <= r * THD_RATIO for d, r in zip(distortion, reference))
        print(f"drive x{gain:.2f}: valid {v:.5f} ({parts}) THD {distortion[0]:.3f} / {distortion[1]:.3f} %", flush=True)
        if within and (chosen is None or v < chosen[0]):
            chosen = (v, copy.deepcopy(net.state_dict()), gain)
    if chosen is None:
        print(f"no drive within {THD_RATIO} times the line's THD {reference}: the trained one kept", flush=True)
        return best_state, best
    print(f"drive x{chosen[2]:.2f} chosen", flush=True)
    return chosen[1], chosen[0]


def finish(args, net, best_state, line, seconds, best, batches) -> None:
    """Exports the best weights (after the DC trim) and measures them."""
    net.load_state_dict(best_state)
    if isinstance(net, structured.StructuredNet):
        net = net.plain()
    offset = trim_dc(net)
    path = os.path.join(args.out, DOCUMENTS[args.model])
    with open(path, "w") as f:
        f.write(export_document(net))
    torch.save(net.state_dict(), os.path.join(args.work, f"{args.model}.pt"))
    metrics = measure(args.model, lambda x: run(net, x), line, lambda: streamer(net))
    metrics.update(
        training_seconds=None if seconds is None else round(seconds),
        dc_trim=offset,
        validation_esr=best,
        batches=batches,
        stage=args.stage,
    )
    if args.earlier:
        metrics["earlier_batches"] = args.earlier
    with open(os.path.join(args.work, f"{args.model}.metrics.json"), "w") as f:
        json.dump(metrics, f, indent=1)
    print(json.dumps(metrics), flush=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--model", choices=references.MODEL_ORDER, required=True)
    p.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "engine", "models"))
    p.add_argument("--work", default=os.path.join(os.path.dirname(__file__), "runs"))
    p.add_argument("--seed", type=int, default=7)
    p.add_argument("--clips", type=int, default=2400)
    p.add_argument("--batches", type=int, default=540)
    p.add_argument("--batch-size", type=int, default=32)
    p.add_argument("--validate-every", type=int, default=10)
    p.add_argument("--lr", type=float, default=5e-3)
    p.add_argument("--threads", type=int, default=1)
    p.add_argument("--stage", type=int, choices=(1, 2, 3, 4, 5), default=1)
    p.add_argument("--pooled", type=float, default=0.5, help="third stage: share of the batch's plain ESR")
    p.add_argument("--loud", type=float, default=0.0, help="third stage: extra weight of driven clips")
    p.add_argument("--spectral", type=float, default=0.2, help="fourth stage: weight of the log-spectral term")
    p.add_argument("--linear-weight", type=float, default=0.1, help="fifth stage: cost of linear units beyond their scale")
    p.add_argument("--anchor", type=float, default=0.0, help="fifth stage: weight of the small-signal term")
    p.add_argument(
        "--chip-exposure",
        type=float,
        default=0.0,
        help="fifth stage: cost of non-linear units hearing high tones more than the chip's input",
    )
    p.add_argument("--exposure", type=float, default=0.0, help="fifth stage: cost of non-linear units hearing high tones")
    p.add_argument("--tonal", type=float, default=0.0, help="fourth and fifth stages: weight of the tone-spectrum term")
    p.add_argument("--alias-weight", type=float, default=5e-4, help="fourth stage: validation cost of 1 dB of aliasing")
    p.add_argument(
        "--alias-reference",
        action="store_true",
        help="choose weights by the largest excess of an alias over max(the reference's + 6 dB, -80 dBFS), tones of 5-20 kHz",
    )
    p.add_argument("--alias-step", type=int, default=1000, help="with --alias-reference: hertz between its tones")
    p.add_argument("--dc-input-share", type=float, default=0.05, help="share of the input's energy in the DC term's norm")
    p.add_argument("--input-share", type=float, default=0.05, help="share of the input's energy in the ESR's norm")
    p.add_argument(
        "--clip-weight",
        type=float,
        default=0.0,
        help="fourth and fifth stages: validation cost of the bright set's worst clip ESR beyond 0.05",
    )
    p.add_argument(
        "--drive-search",
        action="store_true",
        help="fifth stage: then choose the saturator's drive by the validation among those within 1.5 times the line's THD",
    )
    p.add_argument("--patience", type=int, default=2, help="validations without a new best before the rate halves")
    p.add_argument(
        "--no-rewind",
        dest="rewind",
        action="store_false",
        help="on a plateau go on from the present weights, not the best: a new term may cost before it pays",
    )
    p.add_argument(
        "--start",
        help="later stages: the document to start from (default: the one in --out); the fifth: an earlier pass's checkpoint or its exported document",
    )
    p.add_argument(
        "--envelope",
        help="fifth stage: N1 units (comma-separated) given over to the whole band's level, the detector first",
    )
    p.add_argument(
        "--band-envelope", help="fifth stage: N1 units given over to the level of what the input low-pass passes"
    )
    p.add_argument(
        "--ducking", action="store_true", help="fifth stage: the saturator turned down by the two levels' difference"
    )
    p.add_argument("--floor", type=int, help="fifth stage: an N1 unit given over to the compressor's own path")
    p.add_argument("--floor-db", type=float, default=structured.FLOOR_DB[0], help="with --floor: its depth at rest")
    p.add_argument(
        "--ducking-rate", type=float, default=1.0, help="fifth stage: the ducking's weights move this many times faster"
    )
    p.add_argument("--resume", action="store_true", help="go on from the last validation of a stopped run")
    p.add_argument("--earlier", help="the batches of the stages before, as the report names them")
    p.add_argument("--prepare", action="store_true", help="only make the stage's signals and references")
    p.add_argument("--finish", action="store_true", help="export the best checkpoint of a stopped run")
    args = p.parse_args()
    if args.drive_search and args.stage != 5:
        p.error("--drive-search needs the fifth stage's network")
    os.makedirs(args.work, exist_ok=True)
    if args.finish:
        torch.set_num_threads(args.threads)
        c = torch.load(checkpoint_path(args, args.stage))
        net = structured.StructuredNet(args.model, seed=args.seed) if args.stage == 5 else DelayLineNet()
        finish(args, net, c["state"], references.make_line(args.model), None, c["validation_esr"], c["batch"])
    else:
        train(args)


if __name__ == "__main__":
    main()
