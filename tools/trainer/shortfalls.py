"""What each committed model still misses of its line: the figures of README.md's
"What the models still miss" table, each measured on the document's network and on
its reference line alike.

  /usr/bin/python3 tools/trainer/shortfalls.py [--documents DIR] [--threads N] [--readme] [MODEL ...]

- Broadband noise: white noise of 1 s at -36, -24 and -12 dBFS peak; the output's
  level over its last half second against the line's, in dB, and the ESR.
- Low-frequency THD: sines of 50 and 100 Hz at -18 dBFS, in per cent.
- Even harmonics: the second harmonic of a 500 Hz sine at -6 dBFS against the tone,
  in dB (the lines are symmetric: theirs lies at the numerical floor).
- The 100 % loop: measure.py's 50 ms loop with the engine's level guard at exactly
  100 % feedback, fed one burst of noise; the level over the last second of three
  against the same loop around the line, in dB.
- The worst clip: the largest per-clip ESR of the wide held-out set on three seeds
  that no training or earlier measurement used, and its kind.

The network is the one the engine runs (network.DelayLineNet, float32, from rest);
the figures are the model's own, before the kernel's gains around it."""

from __future__ import annotations

import argparse
import json
import math
import os

import numpy as np

import measure
import references
import report
import signals

HERE = os.path.dirname(os.path.abspath(__file__))
NOISE_DBFS = (-36.0, -24.0, -12.0)
LOW_HZ = (50, 100)
LOW_DBFS = -18.0
EVEN_HZ, EVEN_DBFS = 500, -6.0
FRESH_SEEDS = (9301, 9302, 9303)


def db(v: float) -> float:
    return 20.0 * math.log10(max(float(v), 1e-30))


def sines(hz: int, dbfs: float) -> np.ndarray:
    t = np.arange(measure.SETTLE + int(signals.RATE)) / signals.RATE
    return 10 ** (dbfs / 20) * np.sin(2 * np.pi * hz * t)[None, :]


def harmonics(y: np.ndarray, hz: int) -> np.ndarray:
    """Amplitudes of the tone and its harmonics below half the rate."""
    a = measure._spectrum(y)[0]
    return a[hz::hz][: (a.size - 1) // hz]


def noise(process, line) -> list[dict]:
    rng = np.random.default_rng(4242)
    white = rng.standard_normal(int(signals.RATE))
    white /= np.max(np.abs(white))
    x = np.stack([white * 10 ** (level / 20) for level in NOISE_DBFS])
    y, t = process(x), line.process(x)
    half = x.shape[1] // 2
    out = []
    for level, yi, ti in zip(NOISE_DBFS, y, t):
        louder = db(np.sqrt(np.mean(yi[half:] ** 2)) / np.sqrt(np.mean(ti[half:] ** 2)))
        out.append({"dbfs": level, "louder_db": louder, "esr": float(np.sum((ti - yi) ** 2) / np.sum(ti**2))})
    return out


def thd(h: np.ndarray) -> float:
    return 100.0 * float(np.sqrt(np.sum(h[1:] ** 2)) / h[0])


def loop_level(process_block, g: float) -> float:
    """The level of the line over the last second of measure.py's loop at exactly
    100 % feedback, in dBFS."""
    lines, _, second = measure.loop(process_block, g, feedback=1.0)
    return db(np.sqrt(np.mean(np.concatenate(lines[-second:]) ** 2)))


def shortfalls(name: str, process, stream) -> dict:
    line = references.make_line(name)
    g = references.KERNEL_GAINS[references.MODEL_ORDER.index(name)]
    m = {"model": name, "noise": noise(process, line)}
    m["low_thd"] = []
    for hz in LOW_HZ:
        x = sines(hz, LOW_DBFS)
        m["low_thd"].append({"hz": hz, "model": thd(harmonics(process(x), hz)), "line": thd(harmonics(line.process(x), hz))})
    x = sines(EVEN_HZ, EVEN_DBFS)
    hm, hl = harmonics(process(x), EVEN_HZ), harmonics(line.process(x), EVEN_HZ)
    m["second_harmonic_db"] = {"model": db(hm[1] / hm[0]), "line": db(hl[1] / hl[0])}
    reference = line.stream(1)
    m["loop_db"] = {"model": loop_level(stream(), g), "line": loop_level(lambda xb: reference(xb[None, :])[0], g)}
    m["worst_clip"] = []
    for seed in FRESH_SEEDS:
        names = []
        x = measure.wide_held_out_set(seed, names)
        clips = measure.clip_esr(process(x), line.process(x))
        i = int(np.argmax(clips))
        m["worst_clip"].append({"seed": seed, "esr": float(clips[i]), "kind": names[i]})
    return m


def row(m: dict) -> str:
    noise_db = " / ".join(f"{n['louder_db']:+.1f}" for n in m["noise"])
    noise_esr = " / ".join(f"{n['esr']:.3f}" for n in m["noise"])
    low = " / ".join(f"{t['model']:.2f} ({t['line']:.2f})" for t in m["low_thd"])
    even = f"{m['second_harmonic_db']['model']:.0f} ({m['second_harmonic_db']['line']:.0f})"
    loop = f"{m['loop_db']['model'] - m['loop_db']['line']:+.1f}"
    worst = max(m["worst_clip"], key=lambda c: c["esr"])
    clips = " / ".join(f"{c['esr']:.3f}" for c in m["worst_clip"])
    return f"| {m['model']} | {noise_db} | {noise_esr} | {low} | {even} | {loop} | {clips} ({worst['kind']}) |"


HEADER = (
    "| model | noise at -36 / -24 / -12 dBFS: level against the line, dB | ESR | THD at 50 / 100 Hz, -18 dBFS, % (line) "
    "| 2nd harmonic of 500 Hz at -6 dBFS, dB (line) | 100 % loop against the line, dB | worst clip, 3 fresh seeds (kind) |"
)


def table(results: list[dict]) -> str:
    return "\n".join([HEADER, "|" + "---|" * HEADER.count(" | ") + "---|"] + [row(m) for m in results])


def measure_documents(args) -> list[dict]:
    import torch

    import network

    torch.set_num_threads(args.threads)
    results = []
    for name in args.models:
        net = network.load_document(os.path.join(args.documents, network.DOCUMENTS[name]))
        results.append(shortfalls(name, lambda x: network.run(net, x), lambda: network.streamer(net)))
        print(json.dumps(results[-1]), flush=True)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w") as f:
        json.dump(results, f, indent=1)
    return results


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("models", nargs="*", default=list(references.MODEL_ORDER))
    p.add_argument("--documents", default=os.path.join(HERE, "..", "..", "engine", "models"))
    p.add_argument("--out", default=os.path.join(HERE, "runs", "shortfalls.json"))
    p.add_argument("--threads", type=int, default=2)
    p.add_argument("--readme", action="store_true", help="also write the table into README.md")
    p.add_argument("--table", metavar="FILE", help="only the table of an earlier run's --out")
    args = p.parse_args()
    if args.table:
        with open(args.table) as f:
            results = json.load(f)
    else:
        results = measure_documents(args)
    print(table(results))
    if args.readme:
        path = os.path.join(HERE, "README.md")
        with open(path) as f:
            doc = f.read()
        with open(path, "w") as f:
            f.write(report.fill(doc, "shortfalls", table(results)))


if __name__ == "__main__":
    main()
