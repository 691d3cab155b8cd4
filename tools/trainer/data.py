"""The training material and the references' outputs on it, made once and kept in
`cache/` under a pass's work folder (runs/cache, which every pass links to)."""

from __future__ import annotations

import os

import numpy as np

import loops
import references
import signals

SEGMENT = 22050  # samples per training clip (0.5 s)
MATERIAL = 4  # music, speech, overload, the feedback loop's own material and loud bright material
# The small-signal term's clips: quiet noise after this much silence.
QUIET_SILENCE = 1000


def training_set(work: str, model: str, count: int, seed: int) -> np.ndarray:
    """Music, speech and noise, DC steps and sub-audio swells, long loud overload, loud
    bright material and, for a fifth of the clips, what the model hears inside the
    kernel's feedback loop."""
    looped = count // 5
    plain = shared_signals(
        work,
        f"stage{MATERIAL}.{count - looped}x{SEGMENT}.{seed}",
        count - looped,
        SEGMENT,
        seed,
        low_frequencies=True,
        loud=True,
        bright=True,
    )
    groups = 8 if looped >= 64 else 1
    return np.concatenate([plain, loops.record(model, looped, SEGMENT, seed=seed + 1, groups=groups)])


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


def shared_signals(work: str, key: str, count: int, length: int, seed: int, **kinds) -> np.ndarray:
    """Signals that do not depend on the model, made once for all four."""
    path = os.path.join(work, "cache", f"signals.{key}.npz")
    return _load_or_make(path, lambda: {"x": signals.make_set(count, length, seed=seed, **kinds)})["x"]


def cached(work: str, model: str, kind: str, count: int, seed: int, length: int = SEGMENT) -> tuple[np.ndarray, np.ndarray]:
    """A set and its reference's output, made once and kept in cache/. kind: "4" (the
    training material), "plain" (held-out-like material for choosing the best
    weights), "bright" (the same with loud bright material), "quiet" (quiet noise after
    silence, for the small-signal term) or "tones" (steady sines for the tone-spectrum
    term)."""

    def make():
        if kind == "plain":
            x = shared_signals(work, f"plain.{count}x{length}.{seed}", count, length, seed)
        elif kind == "tones":
            x = signals.held_sines(count, length, seed)
        elif kind == "quiet":
            x = signals.quiet_noise(count, length, seed, QUIET_SILENCE)
        elif kind == "bright":
            x = shared_signals(
                work, f"bright.{count}x{length}.{seed}", count, length, seed, low_frequencies=True, loud=True, bright=True
            )
        elif kind == str(MATERIAL):
            x = training_set(work, model, count, seed)
        else:
            raise ValueError(f"unknown material {kind!r}")
        return {"x": x, "t": references.make_line(model).process(x)}

    data = _load_or_make(os.path.join(work, "cache", f"{model}.{kind}.{count}x{length}.{seed}.npz"), make)
    return data["x"], data["t"]


def training_seed(seed: int) -> int:
    """The training material's seed for a training's seed (readout.py draws from it too)."""
    return 1000 * (2 * MATERIAL - 1) + seed
