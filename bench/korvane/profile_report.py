#!/usr/bin/env python3
"""Profiles DSPKernel::process (the kernel benchmarks, steady and worst frame) with perf's
sampling and prints each part's share of the render path: the products (those that run
step by step, and the second layer's input products that run over a chunk of steps), the activations
(the gate and state update), the rest of the step, the resamplers, the model processors
and banks, and the kernel's own delay lines, filters and mixing. Set-up (parsing the
weight documents, allocation) is left out of the shares.

  bench/korvane/profile_report.py [--build build] [--cpu 2] [--seconds 2]
"""

import argparse
import os
import subprocess
import sys
import tempfile

from speed_report import PATHS

# (part, substrings of the symbols that belong to it), first match wins.
PARTS = [
    ("products, one step at a time", ["::passes<1,", "::passes<2,", "::product<1>", "::product<2>"]),
    ("products over a chunk of steps", ["::passes<", "::product<", "::pass<"]),
    ("activations", ["::update<"]),
    ("rest of the step", ["GruKernel", "stepPair", "Korvane::detail::step"]),
    ("resamplers", ["Resampler", "catmullRom"]),
    ("model processors and banks", ["ModelProcessor", "MultiModelProcessor", "runNetwork",
                                    "ModelNetwork"]),
    ("delay lines, filters, mixing", ["DSPKernel", "LevelMeter", "sinf", "expf"]),
]
SETUP = ["json", "strtod", "str_to_mpn", "malloc", "free", "basic_string", "_dl_", "memcpy",
         "parse", "operator new", "__mpn", "round_and_return"]


def profile(perf_data, binary, pattern, seconds, cpu):
    subprocess.run(["taskset", "-c", str(cpu), "perf", "record", "-q", "-F", "4000", "-o", perf_data,
                    binary, f"--benchmark_filter={pattern}", f"--benchmark_min_time={seconds}"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = subprocess.run(["perf", "report", "-i", perf_data, "--no-children", "--sort", "symbol",
                             "--stdio", "-q"], check=True, capture_output=True, text=True).stdout
    shares = {name: 0.0 for name, _ in PARTS}
    shares["other"] = 0.0
    for line in report.splitlines():
        fields = line.split(None, 2)
        if len(fields) < 3 or not fields[0].endswith("%"):
            continue
        percent, symbol = float(fields[0][:-1]), fields[2]
        if any(s in symbol for s in SETUP):
            continue
        for name, keys in PARTS:
            if any(k in symbol for k in keys):
                shares[name] += percent
                break
        else:
            shares["other"] += percent
    total = sum(shares.values()) or 1.0
    return {name: 100.0 * v / total for name, v in shares.items()}


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    p.add_argument("--cpu", type=int, default=2)
    p.add_argument("--seconds", type=float, default=2.0)
    p.add_argument("--paths", default="Avx512,Avx2")
    args = p.parse_args()
    binary = os.path.join(args.build, "bin", "EngineBenchmarks")
    columns = []
    for path in args.paths.split(","):
        index = PATHS.index(path)
        for rate in (44100, 48000):
            for kind, label in (("BM_KernelSteady", "steady"), ("BM_KernelWorstCase", "worst")):
                with tempfile.NamedTemporaryFile(suffix=".data") as data:
                    columns.append((f"{path} {label} {rate // 100 / 10:g} kHz",
                                    profile(data.name, binary, f"{kind}/{rate}/{index}/",
                                            args.seconds, args.cpu)))
    names = list(columns[0][1])
    print("Share of DSPKernel::process's time in % (perf samples, set-up left out):\n")
    print("| part | " + " | ".join(c[0] for c in columns) + " |")
    print("|---|" + "---|" * len(columns))
    for name in names:
        print(f"| {name} | " + " | ".join(f"{c[1][name]:.1f}" for c in columns) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
