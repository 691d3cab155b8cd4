"""Trains one pass of a delay-line network against its reference colouring and writes
its weight document, its best and resumable checkpoints and its measurements.

  /usr/bin/python3 train.py --model bbd1 --work runs/bbd1/1 --lr 3e-3 --batches 200

The network (structured.py) is the engine's, laid out as its reference line is: it
starts as the line's own small-signal chain, or from an earlier pass's checkpoint or
document (--start). Material: music, speech, overload, the feedback loop's own
material and loud bright material (data.py). Loss: error-to-signal ratio of
pre-emphasised signals (e[n] - 0.85 e[n-1]) plus a DC term, 0.75/0.25, with truncated
back-propagation through time, beside a multi-resolution log-spectral term that hears
the top of the band and aliasing, and optionally a term over the whole spectrum of
steady sines, where a folded harmonic stands alone however quiet. Everything is
seeded, so the same command with the same thread count gives the same document on
the same machine; a stopped run goes on from its last validation with --resume. The
passes that made the committed documents are declared in recipe.json (recipe.py)."""

from __future__ import annotations

import argparse
import copy
import dataclasses
import json
import math
import os
import time

import numpy as np
import torch

import data
import measure
import references
import structured
from export import export_document
from network import DOCUMENTS, run, read_document, streamer, trim_dc

WARMUP = 200  # samples run before the loss counts
CHUNK = 1000  # samples per truncated back-propagation step
PRE_EMPHASIS = 0.85


@dataclasses.dataclass(frozen=True)
class Loss:
    """The training loss's settings.

    input_share: the input's share in each clip's ESR norm; a smaller one holds a clip
        the line all but removes (a sweep far above its corner) to what little the
        line leaves of it.
    dc_input_share: the input's share in the DC term's norm. A line passes no DC
        whatever it is fed: a smaller share makes a loud bright input that the line all
        but removes no excuse for the offset a bent network puts out.
    absolute_dc: weight of each chunk's squared DC error in absolute terms: in the
        feedback loop a loud clip's small relative DC error is what piles up.
    pooled: share of the ESR's weight taken by the batch's plain ESR; what a listener
        hears is dominated by the loud clips and the low end pre-emphasis plays down.
    loud: extra weight of clips whose input peaks at or above the nominal -6 dBFS.
    spectral: weight of the log-spectral term.
    tonal: weight of the tone-spectrum term."""

    input_share: float = 0.05
    dc_input_share: float = 0.05
    absolute_dc: float = 2.0
    pooled: float = 0.5
    loud: float = 0.0
    spectral: float = 0.2
    tonal: float = 0.0


def pre_emphasis(e: torch.Tensor) -> torch.Tensor:
    return e[:, 1:] - PRE_EMPHASIS * e[:, :-1]


def loss_fn(y: torch.Tensor, target: torch.Tensor, x: torch.Tensor, settings: Loss) -> torch.Tensor:
    """0.75 ESR(pre-emphasised) + 0.25 DC, each normalised per clip so quiet clips
    count as much as loud ones (see Loss). A share of the input's energy joins each
    clip's norm, so a clip the line all but removes (a tone far above its corner) is
    judged against its input rather than against almost nothing; a thousandth of the
    batch's mean does the same for stretches of silence."""
    y, target, x = y[..., 0], target[..., 0], x[..., 0]
    pooled = settings.pooled
    num = pre_emphasis(target - y).pow(2).sum(1)
    den = pre_emphasis(target).pow(2).sum(1) + settings.input_share * pre_emphasis(x).pow(2).sum(1)
    esr = num / (den + 1e-3 * den.mean() + 1e-10)
    energy = target.pow(2).mean(1) + settings.dc_input_share * x.pow(2).mean(1)
    offset = (target - y).mean(1).pow(2)
    dc = offset / (energy + 1e-3 * energy.mean() + 1e-10)
    weight = 1.0 + settings.loud * (x.abs().amax(1) >= 0.5).float()
    plain = (target - y).pow(2).sum() / (target.pow(2).sum() + 1e-10)
    total = ((0.75 * (1.0 - pooled) * esr + 0.25 * dc + settings.absolute_dc * offset) * weight).mean() + 0.75 * pooled * plain
    if settings.spectral > 0.0:
        total = total + settings.spectral * spectral_loss(y[..., None], target[..., None])
    return total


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



# The tone-spectrum term's sines.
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
        found = measure.aliases(lambda x: run(net, x), VALID_ALIAS_DBFS, VALID_ALIAS_HZ)
        return float(np.mean([max(a["alias_dbfs"] + 80.0, 0.0) for a in found]))
    hz, limits = bounds
    found = measure.aliases(lambda x: run(net, x), VALID_ALIAS_DBFS, hz)
    return float(max(max(a["alias_dbfs"] - b, 0.0) for a, b in zip(found, limits)))


def reference_alias_bounds(line, step: int) -> tuple:
    """The tones and what each one's alias may reach: within 6 dB of the reference's
    own, or -80 dBFS, whichever is higher (a network need not be cleaner than its line)."""
    hz = reference_alias_hz(step)
    found = measure.aliases(line.process, VALID_ALIAS_DBFS, hz)
    return hz, [max(a["alias_dbfs"] + 6.0, -80.0) for a in found]


# The fourth stage's choice of weights also keeps the small-signal gain: its loss
# hardly hears a few tenths of a dB, and the kernel's output gain relies on 1/G.
GAIN_TOLERANCE_DB = 0.3
GAIN_WEIGHT = 0.05  # validation cost per dB beyond the tolerance


def small_signal_error_db(net, name: str) -> float:
    """Gain of a 1 kHz sine at -32 dBFS against 1/G, in dB."""
    s = references.sine(10 ** (-32 / 20))
    g = references.KERNEL_GAINS[references.MODEL_ORDER.index(name)]
    return 20 * math.log10(float(references.rms_gain(s, run(net, s))[0]) * g)




def checkpoint_path(args, what: str = "best") -> str:
    return os.path.join(args.work, f"{args.model}.{what}.pt")


def loss_settings(args) -> Loss:
    return Loss(
        input_share=args.input_share,
        dc_input_share=args.dc_input_share,
        pooled=args.pooled,
        loud=args.loud,
        spectral=args.spectral,
        tonal=args.tonal,
    )


def tensors(x: np.ndarray) -> torch.Tensor:
    return torch.from_numpy(x.astype(np.float32))[..., None]


class Material:
    """What a pass trains on and chooses its weights by: the training clips, the
    validation clips, the plain and bright held-out-like sets and, when their terms
    are on, the quiet noise of the small-signal term and the steady sines of the
    tone-spectrum term."""

    def __init__(self, args, loss: Loss):
        work, model, seed = args.work, args.model, args.seed
        x_train, t_train = data.cached(work, model, str(data.MATERIAL), args.clips, seed=data.training_seed(seed))
        self.valid = data.cached(work, model, str(data.MATERIAL), 16, seed=2000 * data.MATERIAL + seed)
        # The weights are also chosen on the plain material (the training material is
        # mostly overload, which would hide the rest) and on bright material.
        self.plain = data.cached(work, model, "plain", 32, seed=5000 + seed, length=2 * data.SEGMENT)
        self.bright = data.cached(work, model, "bright", 32, seed=6000 + seed, length=2 * data.SEGMENT)
        self.quiet = None
        if args.anchor > 0.0:
            self.quiet = data.cached(work, model, "quiet", 32, seed=8100 + seed, length=ANCHOR_LENGTH)
        if loss.tonal > 0.0:
            x_tones, t_tones = data.cached(work, model, "tones", TONE_BANK, seed=7000 + seed, length=TONE_SETTLE + TONE_WINDOW)
            self.tone_xs, self.tone_ts = tensors(x_tones), tensors(t_tones)
        if args.anchor > 0.0:
            x_quiet, t_quiet = data.cached(work, model, "quiet", ANCHOR_BANK, seed=8000 + seed, length=ANCHOR_LENGTH)
            self.quiet_xs, self.quiet_ts = tensors(x_quiet), tensors(t_quiet)
        self.xs, self.ts = tensors(x_train), tensors(t_train)


def build_net(args) -> structured.StructuredNet:
    """The pass's starting network: the reference's linear line, or an earlier pass's
    best weights (a checkpoint) or document, with the levels, ducking and compressor's
    path the pass asks for."""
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
    if document:  # a document of this layout: laid out first, so what reads its levels is kept
        net.load_plain(read_document(args.start))
    if args.floor is not None:  # after the document, which may not have it yet
        net.add_floor(args.floor, args.floor_db)
    if args.ducking_rate != 1.0:
        net.set_ducking_rate(args.ducking_rate)
    return net


def validator(args, net: structured.StructuredNet, material: Material, line):
    """The figure that chooses the best weights (lower is better) and its parts, in
    words: the validation clips' ESR, the plain and bright sets' and the small-signal
    clips', the bright set's worst clip beyond 0.05 (--clip-weight), the aliases (each
    tone's beyond its bound against the reference, or the mean beyond -80 dBFS) and a
    small-signal gain more than GAIN_TOLERANCE_DB from 1/G."""
    x_valid, t_valid = material.valid
    extra = [material.plain, material.bright]
    alias_bounds = reference_alias_bounds(line, args.alias_step) if args.alias_reference else None

    def validate() -> tuple[float, str]:
        plain = net.plain()
        v = esr(run(plain, x_valid), t_valid)
        parts = [f"{v:.5f}"]
        outputs = [run(plain, x) for x, _ in extra]
        errors = [esr(y, t) for y, (_, t) in zip(outputs, extra)]
        if material.quiet is not None:  # the small-signal response counts in the choice too
            errors.append(quiet_esr(run(plain, material.quiet[0]), material.quiet[1]))
        v += sum(errors)
        parts += [f"{e:.5f}" for e in errors]
        if args.clip_weight > 0.0:  # a pooled figure hides the clips a line all but removes
            worst = float(np.max(measure.clip_esr(outputs[-1], extra[-1][1])))
            v += args.clip_weight * max(worst - 0.05, 0.0)
            parts.append(f"worst clip {worst:.3f}")
        a = alias_score(plain, alias_bounds)
        off = small_signal_error_db(plain, args.model)
        v += args.alias_weight * a + GAIN_WEIGHT * max(abs(off) - GAIN_TOLERANCE_DB, 0.0)
        parts.append(f"aliases +{a:.1f} dB, gain {off:+.2f} dB")
        with torch.no_grad():
            parts.append(f"exposure {float(net.exposure()):.3f}")
            parts.append(f"chip exposure {float(net.chip_exposure()):.3f}")
        return v, " ".join(parts)

    return validate


def train_batch(args, net, opt, loss: Loss, material: Material, rng) -> float:
    """One batch of truncated back-propagation: an update every CHUNK samples after the
    warm-up. Returns the loss summed over the updates."""
    rows = torch.from_numpy(rng.choice(args.clips, size=args.batch_size, replace=False))
    xb, tb = material.xs[rows], material.ts[rows]
    with torch.no_grad():
        _, state = net(xb[:, :WARMUP])
    total = 0.0
    for s in range(WARMUP, data.SEGMENT, CHUNK):
        linear_states = []
        y, state = net(xb[:, s : s + CHUNK], state, linear_states)
        value = loss_fn(y, tb[:, s : s + CHUNK], xb[:, s : s + CHUNK], loss)
        value = value + args.linear_weight * structured.linear_penalty(linear_states)
        if args.exposure > 0.0:
            value = value + args.exposure * net.exposure()
        if args.chip_exposure > 0.0:
            value = value + args.chip_exposure * net.chip_exposure()
        if args.anchor > 0.0 and ((s - WARMUP) // CHUNK) % ANCHOR_EVERY == 0:
            value = value + args.anchor * anchor_step(net, material.quiet_xs, material.quiet_ts, rng)
        if loss.tonal > 0.0 and ((s - WARMUP) // CHUNK) % TONE_EVERY == 0:
            value = value + loss.tonal * tone_step(net, material.tone_xs, material.tone_ts, rng)
        opt.zero_grad()
        value.backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), 1.0)
        opt.step()
        state = tuple(h.detach() for h in state)
        total += float(value)
    return total


def train(args) -> None:
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)
    line = references.make_line(args.model)
    started = time.time()
    loss = loss_settings(args)
    material = Material(args, loss)
    print(f"{args.model}: data ready in {time.time() - started:.0f} s", flush=True)
    if args.prepare:
        return
    net = build_net(args)
    validate = validator(args, net, material, line)

    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    best, best_state, bad, first = math.inf, copy.deepcopy(net.state_dict()), 0, 0
    resume = checkpoint_path(args, "resume")
    if args.resume and os.path.exists(resume):
        c = torch.load(resume)
        net.load_state_dict(c["state"])
        opt.load_state_dict(c["optimizer"])
        rng.bit_generator.state = c["rng"]
        best, best_state, bad, first = c["best"], c["best_state"], c["bad"], c["batch"]
        started -= c["seconds"]
        print(f"{args.model}: resumed after batch {first}, best {best:.5f}", flush=True)
    else:  # never end worse than the weights it started from
        best, parts = validate()
        up, down = references.drive_response(lambda s: run(net.plain(), s))
        print(f"{args.model}: from the start: valid {best:.5f} ({parts}) drive {up:+.2f} / {down:+.2f} dB", flush=True)
    batch = first - 1
    updates = math.ceil((data.SEGMENT - WARMUP) / CHUNK)
    # A run stopped after its rate had run down had ended there.
    last = first if opt.param_groups[0]["lr"] < args.lr / 64 else args.batches
    for batch in range(first, last):
        total = train_batch(args, net, opt, loss, material, rng)
        if (batch + 1) % args.validate_every != 0 and batch + 1 != args.batches:
            continue
        v, parts = validate()
        if v < best:
            best, best_state, bad = v, copy.deepcopy(net.state_dict()), 0
            torch.save({"state": best_state, "validation_esr": best, "batch": batch + 1}, checkpoint_path(args))
        else:
            bad += 1
            if bad >= args.patience:  # plateau: halve the rate, go on from the best weights
                for g in opt.param_groups:
                    g["lr"] *= 0.5
                if args.rewind:
                    net.load_state_dict(best_state)
                bad = 0
        lr = opt.param_groups[0]["lr"]
        up, down = references.drive_response(lambda s: run(net.plain(), s))
        print(
            f"{args.model}: batch {batch + 1} loss {total / updates:.5f} valid {v:.5f} ({parts}) best {best:.5f} "
            f"drive {up:+.2f} / {down:+.2f} lr {lr:.2e} {time.time() - started:.0f} s",
            flush=True,
        )
        # Where a stopped run goes on.
        state = {
            "state": net.state_dict(),
            "optimizer": opt.state_dict(),
            "rng": rng.bit_generator.state,
            "best": best,
            "best_state": best_state,
            "bad": bad,
            "batch": batch + 1,
            "seconds": time.time() - started,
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
    reference = measure.thd(line.process)
    chosen = None
    for gain in DRIVES:
        net.load_state_dict(best_state)
        net.scale_drive(gain)
        v, parts = validate()
        plain = net.plain()
        distortion = measure.thd(lambda x: run(plain, x))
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
    """Exports the best weights (after the DC trim) into --out and measures them."""
    net.load_state_dict(best_state)
    net = net.plain()
    offset = trim_dc(net)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, DOCUMENTS[args.model]), "w") as f:
        f.write(export_document(net))
    metrics = measure.measure(args.model, lambda x: run(net, x), line, lambda: streamer(net))
    metrics.update(
        training_seconds=None if seconds is None else round(seconds),
        dc_trim=offset,
        validation_esr=best,
        batches=batches,
    )
    if args.earlier:
        metrics["earlier_batches"] = args.earlier
    with open(os.path.join(args.work, f"{args.model}.metrics.json"), "w") as f:
        json.dump(metrics, f, indent=1)
    print(json.dumps(metrics), flush=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--model", choices=references.MODEL_ORDER, required=True)
    p.add_argument("--work", required=True, help="the pass's folder: checkpoints, metrics, and cache/ for the signals")
    p.add_argument("--out", help="where the document goes (default: --work)")
    p.add_argument("--seed", type=int, default=7)
    p.add_argument("--clips", type=int, default=2400)
    p.add_argument("--batches", type=int, default=540)
    p.add_argument("--batch-size", type=int, default=32)
    p.add_argument("--validate-every", type=int, default=10)
    p.add_argument("--lr", type=float, default=5e-3)
    p.add_argument("--threads", type=int, default=1, help="torch's threads: the documents depend on it")
    p.add_argument("--pooled", type=float, default=0.5, help="share of the batch's plain ESR in the ESR's weight")
    p.add_argument("--loud", type=float, default=0.0, help="extra weight of driven clips")
    p.add_argument("--spectral", type=float, default=0.2, help="weight of the log-spectral term")
    p.add_argument("--linear-weight", type=float, default=0.1, help="cost of linear units beyond their scale")
    p.add_argument("--anchor", type=float, default=0.0, help="weight of the small-signal term")
    p.add_argument(
        "--chip-exposure",
        type=float,
        default=0.0,
        help="cost of non-linear units hearing high tones more than the chip's input",
    )
    p.add_argument("--exposure", type=float, default=0.0, help="cost of non-linear units hearing high tones")
    p.add_argument("--tonal", type=float, default=0.0, help="weight of the tone-spectrum term")
    p.add_argument("--alias-weight", type=float, default=5e-4, help="validation cost of 1 dB of aliasing")
    p.add_argument(
        "--alias-reference",
        action="store_true",
        help="choose weights by the largest excess of an alias over max(the reference's + 6 dB, -80 dBFS), tones of 5-20 kHz",
    )
    p.add_argument("--alias-step", type=int, default=1000, help="with --alias-reference: hertz between its tones")
    p.add_argument("--dc-input-share", type=float, default=0.05, help="share of the input's energy in the DC term's norm")
    p.add_argument("--input-share", type=float, default=0.05, help="share of the input's energy in the ESR's norm")
    p.add_argument(
        "--clip-weight", type=float, default=0.0, help="validation cost of the bright set's worst clip ESR beyond 0.05"
    )
    p.add_argument(
        "--drive-search",
        action="store_true",
        help="then choose the saturator's drive by the validation among those within 1.5 times the line's THD",
    )
    p.add_argument("--patience", type=int, default=2, help="validations without a new best before the rate halves")
    p.add_argument(
        "--no-rewind",
        dest="rewind",
        action="store_false",
        help="on a plateau go on from the present weights, not the best: a new term may cost before it pays",
    )
    p.add_argument("--start", help="an earlier pass's best checkpoint (.pt) or document (.json)")
    p.add_argument("--envelope", help="N1 units (comma-separated) given over to the whole band's level, the detector first")
    p.add_argument("--band-envelope", help="N1 units given over to the level of what the input low-pass passes")
    p.add_argument("--ducking", action="store_true", help="the saturator turned down by the two levels' difference")
    p.add_argument("--floor", type=int, help="an N1 unit given over to the compressor's own path")
    p.add_argument("--floor-db", type=float, default=structured.FLOOR_DB[0], help="with --floor: its depth at rest")
    p.add_argument("--ducking-rate", type=float, default=1.0, help="the ducking's weights move this many times faster")
    p.add_argument("--resume", action="store_true", help="go on from the last validation of a stopped run")
    p.add_argument("--earlier", help="the batches of the passes before, as the report names them")
    p.add_argument("--prepare", action="store_true", help="only make the pass's signals and references")
    p.add_argument("--finish", action="store_true", help="export the best checkpoint of a stopped run")
    args = p.parse_args()
    args.out = args.out or args.work
    os.makedirs(args.work, exist_ok=True)
    if args.finish:
        torch.set_num_threads(args.threads)
        c = torch.load(checkpoint_path(args))
        net = structured.StructuredNet(args.model, seed=args.seed)
        finish(args, net, c["state"], references.make_line(args.model), None, c["validation_esr"], c["batch"])
    else:
        train(args)


if __name__ == "__main__":
    main()
