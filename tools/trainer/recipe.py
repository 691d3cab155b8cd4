"""Runs the declared recipe (recipe.json) that makes the four weight documents, and
checks that the committed documents are the ones their manifests name.

  /usr/bin/python3 tools/trainer/recipe.py [MODEL ...]   run (or resume) the chains
  /usr/bin/python3 tools/trainer/recipe.py --check       exit 1 if a committed document or
                                                          its chain is not its manifest's

Each pass of a model runs in its own folder, runs/MODEL/PASS/, and starts from the pass
before it: its best checkpoint or its document. A finished pass leaves done.json there
(its document's hash), so a stopped run, started again, skips the finished passes and
goes on from the last validation of the one it stopped in (train.py --resume). The
chains run side by side, never more threads at once than TRAINER_CORES (the machine's
cores by default). Only when every chain has finished are engine/models/ written, each
document beside its manifest: the chain's hash, the commit, each pass's threads, the
seed and the machine's instruction set.

The thread count of each pass is part of the recipe (a document depends on it);
TRAINER_THREADS, when set, replaces it for every pass, and the documents then need
not be the manifests'. Only the standard library: the check runs in the test suite."""

from __future__ import annotations

import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RECIPE = os.path.join(HERE, "recipe.json")
MODELS = os.path.join(ROOT, "engine", "models")
PYTHON = "/usr/bin/python3"  # Debian's, which has python3-torch
OPENBLAS = "/usr/lib/x86_64-linux-gnu/openblas-serial"  # about six times faster than the reference BLAS


def load(path: str = RECIPE) -> dict:
    with open(path) as f:
        return json.load(f)


def manifest_name(document: str) -> str:
    return document.removesuffix(".json") + ".manifest.json"


def expand(recipe: dict, model: str) -> list[dict]:
    """A model's passes as they run: each option group (--use NAME) written out, the
    model's units put in, and each pass's thread count and seed."""
    entry = recipe["models"][model]
    units = {k: v for k, v in entry.get("units", {}).items() if k != "why"}
    passes = []
    for p in entry["passes"]:
        options, words = [], iter(p["options"])
        for word in words:
            if word == "--use":
                options += recipe["groups"][next(words)]["options"]
            else:
                options.append(word)
        options = [word.format(**units) for word in options]
        passes.append(
            {
                "name": p["name"],
                "tool": p["tool"],
                "start": p["start"],
                "threads": p.get("threads", recipe["threads"]),
                "seed": recipe["seed"],
                "options": options,
            }
        )
    return passes


def chain_hash(recipe: dict, model: str) -> str:
    """The hash of what a model's chain computes: its passes as they run (not the
    reasons given beside them)."""
    text = json.dumps({"model": model, "passes": expand(recipe, model)}, sort_keys=True, separators=(",", ":"))
    return hashlib.sha256(text.encode()).hexdigest()


def file_hash(path: str) -> str:
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def check(recipe_path: str = RECIPE, models: str = MODELS) -> list[str]:
    """What is wrong with the committed documents against their manifests and the
    recipe (empty when nothing is)."""
    recipe = load(recipe_path)
    faults = []
    for model, entry in recipe["models"].items():
        document = os.path.join(models, entry["document"])
        path = os.path.join(models, manifest_name(entry["document"]))
        if not os.path.exists(path):
            faults.append(f"{model}: no manifest {os.path.relpath(path, ROOT)}")
            continue
        with open(path) as f:
            manifest = json.load(f)
        if manifest.get("model") != model or manifest.get("document") != entry["document"]:
            faults.append(f"{model}: the manifest names {manifest.get('model')} / {manifest.get('document')}")
        if file_hash(document) != manifest.get("document_sha256"):
            faults.append(f"{model}: {entry['document']} is not the document its manifest names")
        if chain_hash(recipe, model) != manifest.get("recipe_sha256"):
            faults.append(f"{model}: the recipe's chain is not the one its manifest names")
        passes = [p["name"] for p in expand(recipe, model)]
        if [p.get("name") for p in manifest.get("passes", [])] != passes:
            faults.append(f"{model}: the manifest's passes are not the recipe's")
    return faults


def instruction_set() -> str:
    """The widest vector extension the machine has, as /proc/cpuinfo names it."""
    try:
        with open("/proc/cpuinfo") as f:
            flags = next((line.split(":", 1)[1].split() for line in f if line.startswith("flags")), [])
    except OSError:
        flags = []
    for name in ("avx512f", "avx2", "avx", "sse4_2"):
        if name in flags:
            return f"x86-64 {name}"
    return os.uname().machine


class Cores:
    """At most `count` threads at once across the chains."""

    def __init__(self, count: int):
        self.count = self.free = count
        self.condition = threading.Condition()

    def take(self, n: int) -> int:
        """Waits for n threads' cores (all of them, if n is more) and returns how many it took."""
        n = min(n, self.count)
        with self.condition:
            self.condition.wait_for(lambda: self.free >= n)
            self.free -= n
        return n

    def give(self, n: int) -> None:
        with self.condition:
            self.free += n
            self.condition.notify_all()


def pass_folder(runs: str, model: str, name: str) -> str:
    return os.path.join(runs, model, name)


def run_pass(runs: str, model: str, document: str, passes: list[dict], index: int, cores: Cores, threads: int | None) -> None:
    p = passes[index]
    folder = pass_folder(runs, model, p["name"])
    done = os.path.join(folder, "done.json")
    if os.path.exists(done):
        return
    os.makedirs(folder, exist_ok=True)
    cache = os.path.join(folder, "cache")
    if not os.path.islink(cache):
        os.symlink(os.path.relpath(os.path.join(runs, "cache"), folder), cache)
    count = threads or p["threads"]
    seed = ["--seed", str(p["seed"])]
    before = pass_folder(runs, model, passes[index - 1]["name"]) if index else None
    if p["tool"] == "train.py":
        command = ["train.py", "--model", model, "--work", folder, "--threads", str(count), "--resume"] + seed
        if p["start"] == "checkpoint":
            command += ["--start", os.path.join(before, f"{model}.best.pt")]
        elif p["start"] == "document":
            command += ["--start", os.path.join(before, document)]
        earlier = [q for q in passes[:index] if q["tool"] == "train.py"]
        if earlier:
            command += ["--earlier", " + ".join(batches(q) for q in earlier)]
    else:
        command = ["readout.py", "--model", model, "--work", folder, "--threads", str(count), "--out", folder]
        command += seed + ["--documents", before]
        if index == len(passes) - 1:  # the chain's figures, measured from its last document
            metrics = os.path.join(folder, f"{model}.metrics.json")
            shutil.copyfile(os.path.join(before, f"{model}.metrics.json"), metrics)
            command += ["--metrics", metrics]
    command = [PYTHON] + command + p["options"]
    environment = dict(os.environ, OMP_NUM_THREADS=str(count))
    if os.path.isdir(OPENBLAS):
        environment["LD_LIBRARY_PATH"] = OPENBLAS + (":" + environment["LD_LIBRARY_PATH"] if environment.get("LD_LIBRARY_PATH") else "")
    taken = cores.take(count)
    started = time.time()
    try:
        with open(os.path.join(folder, "log"), "a") as log:
            log.write(" ".join(command) + "\n")
            log.flush()
            result = subprocess.run(["nice", "-n", "19"] + command, cwd=HERE, env=environment, stdout=log, stderr=subprocess.STDOUT)
    finally:
        cores.give(taken)
    if result.returncode != 0:
        raise RuntimeError(f"{model} pass {p['name']} failed: see {os.path.join(folder, 'log')}")
    record = {"document_sha256": file_hash(os.path.join(folder, document)), "threads": count, "minutes": round((time.time() - started) / 60, 1)}
    with open(done + ".tmp", "w") as f:
        json.dump(record, f)
    os.replace(done + ".tmp", done)
    print(f"{model}: pass {p['name']} done in {record['minutes']} min", flush=True)


def batches(p: dict) -> str:
    options = p["options"]
    found = [options[i + 1] for i, word in enumerate(options[:-1]) if word == "--batches"]
    return found[-1] if found else "540"


def run_chain(runs: str, recipe: dict, model: str, cores: Cores, threads: int | None) -> None:
    passes = expand(recipe, model)
    for index in range(len(passes)):
        run_pass(runs, model, recipe["models"][model]["document"], passes, index, cores, threads)


def commit() -> str:
    try:
        return subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def publish(runs: str, recipe: dict, recipe_path: str, models: list[str], out: str) -> None:
    """Writes each chain's last document and its manifest into `out`: the recipe as it
    was when the run began."""
    os.makedirs(out, exist_ok=True)
    for model in models:
        entry = recipe["models"][model]
        passes = expand(recipe, model)
        last = pass_folder(runs, model, passes[-1]["name"])
        shutil.copyfile(os.path.join(last, entry["document"]), os.path.join(out, entry["document"]))
        metrics = os.path.join(last, f"{model}.metrics.json")
        if os.path.exists(metrics):
            shutil.copyfile(metrics, os.path.join(runs, f"{model}.metrics.json"))
        record = []
        for p in passes:
            with open(os.path.join(pass_folder(runs, model, p["name"]), "done.json")) as f:
                record.append({"name": p["name"], "threads": json.load(f)["threads"]})
        manifest = {
            "model": model,
            "document": entry["document"],
            "document_sha256": file_hash(os.path.join(out, entry["document"])),
            "recipe": os.path.relpath(os.path.abspath(recipe_path), ROOT),
            "recipe_sha256": chain_hash(recipe, model),
            "commit": commit(),
            "seed": recipe["seed"],
            "instruction_set": instruction_set(),
            "passes": record,
        }
        with open(os.path.join(out, manifest_name(entry["document"])), "w") as f:
            json.dump(manifest, f, indent=1)
            f.write("\n")


def main(argv=None) -> int:
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("models", nargs="*", help="the chains to run (default: all)")
    p.add_argument("--check", action="store_true", help="check the committed documents against their manifests")
    p.add_argument("--recipe", default=RECIPE)
    p.add_argument("--runs", default=os.path.join(HERE, "runs"), help="where the passes run")
    p.add_argument("--out", default=MODELS, help="where the documents and manifests go at the end")
    args = p.parse_args(argv)
    if args.check:
        faults = check(args.recipe, args.out)
        for fault in faults:
            print(fault)
        print("the documents are their manifests'" if not faults else f"{len(faults)} fault(s)")
        return 1 if faults else 0
    recipe = load(args.recipe)
    models = args.models or list(recipe["models"])
    threads = int(os.environ["TRAINER_THREADS"]) if os.environ.get("TRAINER_THREADS") else None
    cores = Cores(int(os.environ.get("TRAINER_CORES") or os.cpu_count()))
    runs = os.path.abspath(args.runs)
    os.makedirs(os.path.join(runs, "cache"), exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(len(models)) as pool:
        futures = {pool.submit(run_chain, runs, recipe, m, cores, threads): m for m in models}
        failed = [futures[f] for f in futures if f.exception() is not None]
        for f in futures:
            if f.exception() is not None:
                print(f.exception(), file=sys.stderr)
    if failed:
        print(f"stopped: {', '.join(failed)}; run again to go on", file=sys.stderr)
        return 1
    publish(runs, recipe, args.recipe, models, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
