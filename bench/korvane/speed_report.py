#!/usr/bin/env python3
"""Runs the network-step, bank and floor benchmarks as interleaved repetitions in one
process, then the kernel's, and prints per kernel path the minimum and median of the
repetitions: ns per channel-step (single steps, and the stereo banks steady and in the
worst frame), the ratios to the project's plain Eigen step of the same network (the
in-run anchor), the floors (cache read bandwidth over the weights, peak multiply-adds)
and the distance to them, and the kernel's share of a core. On a shared machine only
figures from one run are compared; pin it to one core:

  taskset -c 2 bench/korvane/speed_report.py [--build build] [--repetitions 9]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

PATHS = ["Reference", "Portable", "Avx2", "Avx512"]


def run(binary, pattern, repetitions, min_time, env=None):
    """Every row the benchmark binary reports, its repetitions interleaved at random."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [binary, f"--benchmark_filter={pattern}", f"--benchmark_repetitions={repetitions}",
             "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={min_time}",
             f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
            check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, **(env or {})))
        with open(out.name) as f:
            return json.load(f)["benchmarks"]


def samples(benchmarks, value):
    """name -> list of per-repetition values (skipped and aggregate rows left out)."""
    found = {}
    for b in benchmarks:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        found.setdefault(b["run_name"], []).append(value(b))
    return found


def summary(values):
    return min(values), statistics.median(values)


# Outside figure of the best public real-time inference library's step of the same
# network on this kind of core (ns, one channel), beside the in-run anchor.
OUTSIDE_STEP_NS = (1560, 1600)
MULTIPLY_ADDS = 3 * 192 * 64  # per channel-step: three 192 x 64 products
WEIGHT_BYTES = 4 * MULTIPLY_ADDS  # one model's product weights in floats
BATCH = 64  # samples per block of the bank benchmarks


def cell(values, fmt="{:.0f}"):
    return "-" if not values else (fmt + " / " + fmt).format(*summary(values))


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    p.add_argument("--repetitions", type=int, default=9)
    p.add_argument("--min-time", type=float, default=0.2)
    args = p.parse_args()
    bin_dir = os.path.join(args.build, "bin")

    rows = run(os.path.join(bin_dir, "KorvaneBench"),
               "NetworkStep|PlainEigenStep|KernelStereoSample|CacheRead|MultiplyAddPeak",
               args.repetitions, args.min_time)
    # ns per channel-step of every step benchmark (items = channel-steps).
    per_step = samples(rows, lambda b: 1e9 / b["items_per_second"] if "items_per_second" in b else 0)
    # The banks: ns per channel-step of a 64-sample stereo block, steady (one model) and
    # worst (four models per channel).
    banks = samples(rows, lambda b: b["cpu_time"] / (BATCH * b["steps"])
                    if b["run_name"].startswith("KernelStereoSample") else 0)
    bandwidth = samples(rows, lambda b: b.get("bytes_per_second", 0) / 1e9)
    peak = samples(rows, lambda b: b.get("items_per_second", 0) / 1e9)

    eigen = per_step["PlainEigenStep"]
    e_min, e_med = summary(eigen)
    print(f"Anchor, the project's plain Eigen step (-O3 -march=native): min {e_min:.0f} ns, "
          f"median {e_med:.0f} ns per step (outside figure of the public library: "
          f"{OUTSIDE_STEP_NS[0]}-{OUTSIDE_STEP_NS[1]} ns)\n")
    print("ns per channel-step, min / median of interleaved repetitions; ratios = anchor / path "
          "(min/min, median/median):\n")
    print("| path | single step | stereo pair, single | stereo banks steady | stereo banks worst "
          "| anchor / steady | anchor / worst |")
    print("|---|---|---|---|---|---|---|")
    for index, path in enumerate(PATHS):
        single = per_step.get(f"NetworkStep/{index}")
        if not single:
            print(f"| {path} | not supported by this CPU | | | | | |")
            continue
        pair = per_step.get(f"NetworkStepPair/{index}")
        steady = banks.get(f"KernelStereoSample/{index}/0")
        worst = banks.get(f"KernelStereoSample/{index}/3")
        ratio = lambda v: "{:.2f}x, {:.2f}x".format(e_min / min(v), e_med / statistics.median(v))
        print(f"| {path} | {cell(single)} | {cell(pair)} | {cell(steady)} | {cell(worst)} "
              f"| {ratio(steady)} | {ratio(worst)} |")

    print("\nFloors: cache read bandwidth (GB/s) over the working sets of one product "
          "(48 KB), the two recurrent products (96 KB), one model (144 KB) and four (576 KB); "
          "peak multiply-adds (G/s):\n")
    sizes = [49152, 98304, 147456, 589824]
    print("| path | 16 KB | 48 KB | 96 KB | 144 KB | 576 KB | multiply-adds |")
    print("|---|---|---|---|---|---|---|")
    for index, path in enumerate(PATHS[1:], start=1):
        reads = [bandwidth.get(f"CacheRead/{index}/{size}") for size in [16384] + sizes]
        mac = peak.get(f"MultiplyAddPeak/{index}")
        if not mac:
            print(f"| {path} | not supported by this CPU | | | | | |")
            continue
        print(f"| {path} | " + " | ".join(cell(r, "{:.0f}") for r in reads) +
              f" | {cell(mac, '{:.1f}')} |")

    print("\nDistance to the floors, ns per channel-step (median): the stereo pair's weight "
          "bytes (half of 144 KB per channel-step) over the read bandwidth of one model "
          "(steady) or four (worst), and 36,864 multiply-adds over the peak:\n")
    print("| path | bytes floor steady | bytes floor worst | multiply-add floor "
          "| steady / bytes floor | worst / bytes floor | steady / multiply-add floor |")
    print("|---|---|---|---|---|---|---|")
    for index, path in enumerate(PATHS[1:], start=1):
        mac = peak.get(f"MultiplyAddPeak/{index}")
        steady = banks.get(f"KernelStereoSample/{index}/0")
        worst = banks.get(f"KernelStereoSample/{index}/3")
        if not mac or not steady:
            continue
        one = statistics.median(bandwidth[f"CacheRead/{index}/147456"])
        four = statistics.median(bandwidth[f"CacheRead/{index}/589824"])
        bytes_steady = WEIGHT_BYTES / 2 / one
        bytes_worst = WEIGHT_BYTES / 2 / four
        mac_floor = MULTIPLY_ADDS / statistics.median(mac)
        s_med, w_med = statistics.median(steady), statistics.median(worst)
        print(f"| {path} | {bytes_steady:.0f} | {bytes_worst:.0f} | {mac_floor:.0f} "
              f"| {s_med / bytes_steady:.2f} | {w_med / bytes_worst:.2f} | {s_med / mac_floor:.2f} |")

    kernel = run(os.path.join(bin_dir, "EngineBenchmarks"), "BM_Kernel", args.repetitions,
                 args.min_time)
    shares = samples(kernel, lambda b: 100.0 * b["core_share"])
    worst_blocks = samples(kernel, lambda b: 100.0 * b.get("worst_block_share", 0))
    cpu_shares = samples(kernel, lambda b: 100.0 * b.get("cpu_share", 0))
    print("\nDSPKernel::process, stereo, share of one core in % (min / median): 512-frame blocks "
          "steady and worst (a model switch every block); model automated every 32 frames, "
          "mean and the largest single block, both from the thread's CPU time:\n")
    print("| path | steady 44.1 | worst 44.1 | steady 48 | worst 48 | automation 48 mean "
          "| automation 48 worst block |")
    print("|---|---|---|---|---|---|---|")
    for index, path in enumerate(PATHS[1:], start=1):
        cells = [cell(shares.get(f"{kind}/{rate}/{index}/real_time"), "{:.1f}")
                 for rate in (44100, 48000) for kind in ("BM_KernelSteady", "BM_KernelWorstCase")]
        name = f"BM_KernelModelAutomation/48000/{index}/real_time"
        cells += [cell(cpu_shares.get(name), "{:.1f}"), cell(worst_blocks.get(name), "{:.1f}")]
        if all(c == "-" for c in cells):
            print(f"| {path} | not supported by this CPU | | | | | |")
        else:
            print(f"| {path} | " + " | ".join(cells) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
