"""A delay-line network whose units are split into a linear part and a non-linear
part, so that nothing non-linear ever hears the raw input.

The engine's network is dense(1->64) - GRU(64) - GRU(64) - dense(64->1). Trained
freely, its first GRU takes the raw input into every gate, so a loud tone far above
the line's corner is bent by a sigmoid before anything can filter it, and its
harmonics fold back into the band (at 44.1 kHz, 3 x 15 kHz lands on 900 Hz). A
reference line filters first and bends later. This network is laid out the same way,
inside the same shapes and weight documents:

  GRU 1, linear units (L1): the line's input chain, exactly as the reference has it:
      the input coupling, the input low-pass and the charge-transfer loss, written as
      a state-space system in units whose gates are constant (z = 0, r = 1) and whose
      states are scaled to about 1/100 of full scale, where tanh is a straight line
      (its third harmonic lies 80 dB and more below). One unit carries x itself.
  GRU 1, non-linear units (N1): free units that read only the states of L1 and of
      each other, never the input. The chip's saturation, the compander's envelopes
      and gains and the slew limit are learnt here, from the filtered signal. Some of
      them may be given over to levels (`add_envelope`): fixed mean-square detectors
      of the coupled input and of the input low-pass's output, and fixed soft steps
      of their levels, which the others read; the saturator may then be turned down
      by the two levels' difference (`add_ducking`).
  GRU 2, linear units (L2): the output low-pass, driven by a learnt mix of N1's
      outputs, and a copy of x, again small and straight.
  GRU 2, non-linear units (N2): free units reading everything (the expander's gain).
  Output dense: a learnt mix of L2 and N2; at the start, the line's gain times the
  output low-pass, minus x (the engine adds x back: y = x + net(x)).

At the start the network is the reference's small-signal line exactly: the
non-linear parts begin as a single saturating unit of gentle curvature, and training
learns the rest. The linear units' dynamics stay fixed; training changes only what
flows into L2 and out of it, and every non-linear unit. `plain()` gives the engine's
network with the same weights, which is what is measured and exported."""

from __future__ import annotations

import math

import numpy as np
import torch
import torch.nn.functional as F

import references
import network

HIDDEN = 64
SCALE = 0.01  # full scale of a linear unit's state: tanh(v) = v (1 - v^2/3 ...) there
GATE_CLOSED = -30.0  # sigmoid(-30) = 9e-14: z = 0 in float32, the unit keeps no memory of its own
GATE_OPEN = 30.0  # r = 1 in float32
SATURATION = 0.7  # curvature of the starting saturator: tanh(k u) / k
RECTIFIER = 0.5  # gain of the level detector's gate and candidate at full scale
LEVELS_DBFS = (-40.0, -32.0, -24.0, -16.0, -8.0, 0.0)  # where the level features step
LEVEL_STEP_DB = 8.0  # their spacing
DUCKING_FROM_DBFS = -24.0  # the lowest step it reads: the compander is linear below -40 dBFS
DUCKING_BIAS = -3.0  # the saturator's reset gate where the band's level and the whole band's agree
# The compressor's own path (add_floor), in dB on the saturator's gain where the levels
# agree: its depth at rest, its rise at the -24 dBFS step, its fall at each step above
# (half of LEVEL_STEP_DB: a compressor alone halves a level's dB) and its fall at each
# of the passed band's steps, which hand a loud passed band over to the ducking.
FLOOR_DB = (-40.0, 25.0, LEVEL_STEP_DB / 2, LEVEL_STEP_DB)


def _bank(order: int, corner: float) -> tuple[np.ndarray, np.ndarray]:
    """The reference's complex one-pole bank: poles and input weights."""
    bank = references.OnePoleBank(order, corner)
    return bank.a, bank.b


class Realization:
    """A real state-space system s[n] = A s[n-1] + B x[n] (+ E v[n] for a second
    input), with named rows, built up one state at a time."""

    def __init__(self):
        self.rows: list[dict] = []  # each: {col: coeff} for A, and inputs

    def add(self) -> int:
        self.rows.append({"A": {}, "in": {}})
        return len(self.rows) - 1

    def matrices(self, inputs: list[str]) -> tuple[np.ndarray, dict]:
        n = len(self.rows)
        a = np.zeros((n, n))
        b = {name: np.zeros(n) for name in inputs}
        for i, row in enumerate(self.rows):
            for j, v in row["A"].items():
                a[i, j] += v
            for name, v in row["in"].items():
                b[name][i] += v
        return a, b


def _add_bank(real: Realization, poles, weights, source: dict) -> list[int]:
    """Adds the states of a complex one-pole bank whose input is `source` (a linear
    combination: {"A": {col: c}, "in": {name: c}} evaluated at the same sample), and
    returns the rows whose sum is the bank's output (the real parts)."""
    outputs = []
    for p, b in zip(poles, weights):
        re = real.add()
        outputs.append(re)
        complex_pole = abs(p.imag) > 1e-12 or abs(b.imag) > 1e-12
        im = real.add() if complex_pole else None
        # Re w[n] = Re p Re w[n-1] - Im p Im w[n-1] + Re b u[n]; Im w likewise.
        real.rows[re]["A"][re] = p.real
        if im is not None:
            real.rows[re]["A"][im] = -p.imag
            real.rows[im]["A"][re] = p.imag
            real.rows[im]["A"][im] = p.real
        for row, coeff in ((re, b.real), (im, b.imag)):
            if row is None:
                continue
            for j, c in source["A"].items():
                real.rows[row]["A"][j] = real.rows[row]["A"].get(j, 0.0) + coeff * c
            for name, c in source["in"].items():
                real.rows[row]["in"][name] = real.rows[row]["in"].get(name, 0.0) + coeff * c
    return outputs


def input_chain(v: references.Voicing) -> tuple[np.ndarray, np.ndarray, np.ndarray, int]:
    """The reference's small-signal input chain (coupling, input low-pass, charge-
    transfer loss) as s[n] = A s[n-1] + B x[n] with u[n] = c s[n]. Returns A, B, c and
    the row that holds x[n]."""
    real = Realization()
    x = real.add()
    real.rows[x]["in"]["x"] = 1.0
    # Coupling: hp[n] = a (hp[n-1] + x[n] - x[n-1]).
    a = math.exp(-2.0 * math.pi * v.coupling_hz / references.RATE)
    hp = real.add()
    real.rows[hp]["A"] = {hp: a, x: -a}
    real.rows[hp]["in"]["x"] = a
    hp_now = {"A": {hp: a, x: -a}, "in": {"x": a}}
    lp_rows = _add_bank(real, *_bank(v.in_order, v.in_corner), hp_now)
    taps = references.charge_transfer_taps(v.stages, v.transfer_loss) if v.stages else np.array([1.0])
    # Delays of the low-pass output for the charge-transfer taps: d1[n] = lp[n-1], d_j[n] = d_{j-1}[n-1].
    delays = []
    for j in range(1, taps.size):
        d = real.add()
        if j == 1:
            real.rows[d]["A"] = {r: 1.0 for r in lp_rows}
        else:
            real.rows[d]["A"] = {delays[-1]: 1.0}
        delays.append(d)
    a_mat, b = real.matrices(["x"])
    c = np.zeros(len(real.rows))
    c[lp_rows] = taps[0]
    for j, d in enumerate(delays, start=1):
        c[d] = taps[j]
    return a_mat, b["x"], c, x


def output_chain(v: references.Voicing) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """The output low-pass as s[n] = A s[n-1] + B v[n], out[n] = c s[n]."""
    real = Realization()
    rows = _add_bank(real, *_bank(v.out_order, v.out_corner), {"A": {}, "in": {"v": 1.0}})
    a, b = real.matrices(["v"])
    c = np.zeros(len(real.rows))
    c[rows] = 1.0
    return a, b["v"], c


def responses(a: np.ndarray, b: np.ndarray, hz: np.ndarray) -> np.ndarray:
    """Complex response from the input to each state at each frequency: [states, len(hz)]."""
    n = a.shape[0]
    z = np.exp(2j * math.pi * hz / references.RATE)
    return np.stack([np.linalg.solve(np.eye(n) - a / zi, b) for zi in z], axis=1)


# Where a non-linear unit must not listen: tones here fold their harmonics back into the
# band. A unit may hear them up to EXPOSURE_FREE (its argument's amplitude for a
# full-scale tone), where tanh and sigmoid are straight enough.
EXPOSURE_HZ = np.linspace(12000.0, 22000.0, 21)
EXPOSURE_FREE = 0.05
# The band in which a unit's reading of L1 is compared with the chip's input (u), for
# the high tones it may hear (`StructuredNet.chip_exposure`).
CHIP_BAND_HZ = np.geomspace(20.0, 6000.0, 64)


def stacked(h: np.ndarray) -> np.ndarray:
    """Complex responses [states, frequencies] as real rows: [real parts, then
    imaginary, states], so that a reading r of the states hears stacked(h) @ r."""
    return np.concatenate([h.real, h.imag], axis=1).T


def peak_gains(a: np.ndarray, b: np.ndarray, points: int = 2048) -> np.ndarray:
    """Largest gain from the input to each state over frequency (sines)."""
    w = np.linspace(0.0, math.pi, points)
    z = np.exp(1j * w)
    n = a.shape[0]
    peaks = np.zeros(n)
    for zi in z:
        h = np.linalg.solve(np.eye(n) - a / zi, b)
        peaks = np.maximum(peaks, np.abs(h))
    return np.maximum(peaks, 1e-6)


class Masked(torch.nn.Module):
    """One weight tensor: fixed entries and trainable ones, each trainable entry
    scaled so that the optimiser sees values of about one."""

    def __init__(self, shape):
        super().__init__()
        self.register_buffer("fixed", torch.zeros(shape))
        self.register_buffer("mask", torch.zeros(shape))
        self.register_buffer("scale", torch.ones(shape))
        self.raw = torch.nn.Parameter(torch.zeros(shape))

    def train_where(self, index, scale: float = 1.0, init=None) -> None:
        with torch.no_grad():
            self.mask[index] = 1.0
            self.scale[index] = scale
            if init is not None:
                self.raw[index] = torch.as_tensor(init, dtype=torch.float32) / scale

    def set_fixed(self, index, value) -> None:
        with torch.no_grad():
            self.fixed[index] = torch.as_tensor(value, dtype=torch.float32)
            self.mask[index] = 0.0

    def set_trainable_value(self, index, value) -> None:
        with torch.no_grad():
            self.raw[index] = torch.as_tensor(value, dtype=torch.float32) / self.scale[index]

    def forward(self) -> torch.Tensor:
        return self.fixed * (1.0 - self.mask) + self.raw * self.mask * self.scale


R, Z, N = slice(0, HIDDEN), slice(HIDDEN, 2 * HIDDEN), slice(2 * HIDDEN, 3 * HIDDEN)


def rows(block: slice, units) -> torch.Tensor:
    return torch.as_tensor([block.start + u for u in units], dtype=torch.long)


class StructuredNet(torch.nn.Module):
    """See the module comment. Layout of the units (indices within each GRU):
    L1 = 0..l1-1, N1 = l1..63; L2 = 0..l2-1, N2 = l2..63."""

    def __init__(self, name: str, seed: int = 7):
        super().__init__()
        v = references.VOICINGS[name]
        line = references.make_line(name)
        gen = torch.Generator().manual_seed(seed)

        a1, b1, c1, x_row = input_chain(v)
        self.hp_row = x_row + 1  # the input coupling's output follows the copy of x
        self.compander_alpha = line.alpha  # the rectifiers' one-pole coefficient
        self.features: list[int] = []  # N1 units given over to levels (add_envelope)
        self.level_steps: dict[str, list[tuple[int, float]]] = {}  # per level: (unit, dBFS)
        self.floor_unit: int | None = None  # the compressor's own path (add_floor)
        a2, b2, c2 = output_chain(v)
        l1, l2 = a1.shape[0], a2.shape[0] + 1
        self.l1, self.l2 = l1, l2
        # Scale each linear state to SCALE at its loudest sine: h = sigma * s.
        sigma1 = SCALE / peak_gains(a1, b1)
        sigma2 = SCALE / peak_gains(a2, b2)
        a1s = sigma1[:, None] * a1 / sigma1[None, :]
        a2s = sigma2[:, None] * a2 / sigma2[None, :]
        self.u_row = (c1 @ a1) / sigma1  # u[n] from the scaled L1 states of the sample before
        # How loud each scaled L1 state is for a full-scale tone high in the band.
        high = sigma1[:, None] * responses(a1, b1, EXPOSURE_HZ)
        self.register_buffer("high_re", torch.as_tensor(high.real, dtype=torch.float32), persistent=False)
        self.register_buffer("high_im", torch.as_tensor(high.imag, dtype=torch.float32), persistent=False)
        # The part of a reading of L1 that the chip's input does not explain, high in the
        # band: Q r for a row r, where r - (p . r) u_row is what is left of r after the
        # multiple of u_row that best matches it within CHIP_BAND_HZ.
        band = stacked(sigma1[:, None] * responses(a1, b1, CHIP_BAND_HZ))
        heard_u = band @ self.u_row
        p = band.T @ heard_u / (heard_u @ heard_u)
        q = stacked(high) @ (np.eye(l1) - np.outer(self.u_row, p))
        self.register_buffer("chip_q", torch.as_tensor(q, dtype=torch.float32), persistent=False)
        self.x_scale = float(sigma1[x_row])
        self.hp_scale = float(sigma1[self.hp_row])
        self.feedthrough = float(c1 @ b1)  # what x[n] adds to u[n] at once: 0 for these low-passes

        H = HIDDEN
        self.w_in = Masked((H, 1))
        self.b_in = Masked((H,))
        self.w_in.set_fixed((0, 0), 1.0)  # d = [x, 0, ...]
        self.ih1, self.hh1 = Masked((3 * H, H)), Masked((3 * H, H))
        self.bih1, self.bhh1 = Masked((3 * H,)), Masked((3 * H,))
        self.ih2, self.hh2 = Masked((3 * H, H)), Masked((3 * H, H))
        self.bih2, self.bhh2 = Masked((3 * H,)), Masked((3 * H,))
        self.w_out, self.b_out = Masked((1, H)), Masked((1,))

        L1, N1 = list(range(l1)), list(range(l1, H))
        L2, N2 = list(range(l2)), list(range(l2, H))
        t = lambda a: torch.as_tensor(a, dtype=torch.float32)

        def uniform(shape, bound):
            return (torch.rand(shape, generator=gen) * 2.0 - 1.0) * bound

        k = 1.0 / math.sqrt(H)  # PyTorch's own GRU initialisation bound

        # GRU 1, L1: constant gates, c = tanh(B x + A h), all fixed.
        self.bih1.set_fixed(rows(R, L1), GATE_OPEN)
        self.bih1.set_fixed(rows(Z, L1), GATE_CLOSED)
        self.ih1.set_fixed((rows(N, L1), 0), t(sigma1 * b1))
        self.hh1.set_fixed((rows(N, L1)[:, None], torch.tensor(L1)[None, :]), t(a1s))

        # GRU 1, N1: free units reading L1 (scaled up) and N1, never the input.
        for block in (R, Z, N):
            r = rows(block, N1)
            self.hh1.train_where((r[:, None], torch.tensor(L1)[None, :]), 1.0 / SCALE, uniform((len(N1), l1), 0.01 * k * SCALE))
            self.hh1.train_where((r[:, None], torch.tensor(N1)[None, :]), 1.0, uniform((len(N1), len(N1)), k))
            self.bih1.train_where(r, 1.0, uniform((len(N1),), k))
            self.bhh1.train_where(r, 1.0, uniform((len(N1),), k))
        # The first of N1 starts as the saturator: tanh(K u[n]) with u[n] read from the
        # states of the sample before (the low-passes pass nothing of x[n] at once).
        sat = N1[0]
        self.hh1.set_trainable_value((N.start + sat, torch.tensor(L1)), t(SATURATION * self.u_row))
        self.hh1.set_trainable_value((N.start + sat, torch.tensor(N1)), torch.zeros(len(N1)))
        for block, bias in ((R, GATE_OPEN), (Z, GATE_CLOSED), (N, 0.0)):
            self.bih1.set_trainable_value(block.start + sat, bias)
            self.bhh1.set_trainable_value(block.start + sat, 0.0)
            if block is not N:
                self.hh1.set_trainable_value((block.start + sat, torch.arange(H)), torch.zeros(H))

        # GRU 2, L2: the output low-pass (rows 0..l2-2) and a copy of x (row l2-1).
        xc = l2 - 1
        self.bih2.set_fixed(rows(R, L2), GATE_OPEN)
        self.bih2.set_fixed(rows(Z, L2), GATE_CLOSED)
        lp2 = list(range(l2 - 1))
        self.hh2.set_fixed((rows(N, lp2)[:, None], torch.tensor(lp2)[None, :]), t(a2s))
        self.ih2.set_fixed((N.start + xc, x_row), 1.0)  # both copies of x are scaled alike
        # What drives the output low-pass: a learnt mix of N1, at first the saturator / K.
        self.ih2.train_where((rows(N, lp2)[:, None], torch.tensor(N1)[None, :]), SCALE, torch.zeros(len(lp2), len(N1)))
        self.ih2.set_trainable_value((rows(N, lp2), sat), t(sigma2 * b2 / SATURATION))

        # GRU 2, N2: free units reading L1 and L2 (scaled up), N1 and N2.
        for block in (R, Z, N):
            r = rows(block, N2)
            self.ih2.train_where((r[:, None], torch.tensor(L1)[None, :]), 1.0 / SCALE, uniform((len(N2), l1), 0.01 * k * SCALE))
            self.ih2.train_where((r[:, None], torch.tensor(N1)[None, :]), 1.0, uniform((len(N2), len(N1)), k))
            self.hh2.train_where((r[:, None], torch.tensor(L2)[None, :]), 1.0 / SCALE, uniform((len(N2), l2), 0.01 * k * SCALE))
            self.hh2.train_where((r[:, None], torch.tensor(N2)[None, :]), 1.0, uniform((len(N2), len(N2)), k))
            self.bih2.train_where(r, 1.0, uniform((len(N2),), k))
            self.bhh2.train_where(r, 1.0, uniform((len(N2),), k))

        # Output: the line's gain times the output low-pass, minus x; N2 starts silent.
        sigma_x = sigma1[x_row]
        self.w_out.train_where((0, torch.tensor(L2)), 1.0 / SCALE, torch.zeros(l2))
        self.w_out.set_trainable_value((0, torch.tensor(lp2)), t(line.out_gain * c2 / sigma2))
        self.w_out.set_trainable_value((0, xc), -1.0 / sigma_x)
        self.w_out.train_where((0, torch.tensor(N2)), 1.0, torch.zeros(len(N2)))
        self.b_out.train_where(0, 1.0, 0.0)

    def add_envelope(self, units: list[int], source: str = "input") -> None:
        """Gives N1 units over to a level: with `source` "input", that of the whole band,
        which the line's compressor hears before its input low-pass (a loud cymbal turns
        down what the filter passes) and which the free units could otherwise reach only
        through the raw input; with "band", that of what the input low-pass passes. The
        first unit is a mean-square detector with the compander's time constant; each of
        the others reads it as tanh(E / E_k), a soft step at one of LEVELS_DBFS. All of
        them are fixed: only what reads them trains (from zero, so the network is
        unchanged until it learns to), and nothing else drives them.

        The detector squares without bending the signal path: its candidate is
        tanh(c/a + r (c v - 2c/a)) with r = sigmoid(a v), whose first-order terms cancel,
        leaving (a c / 4) v^2 + (c a^2 / 24) v^3 + ...; smoothed over milliseconds, its
        odd part and the fold of 2 f lie far below what the reference's own full-wave
        rectifier leaves."""
        if any(u <= self.l1 or u >= HIDDEN for u in units):  # the first of N1 is the saturator
            raise ValueError("envelope units must be free units of N1")
        detector, steps = units[0], units[1:]
        if len(steps) != len(LEVELS_DBFS):
            raise ValueError(f"a level takes a detector and {len(LEVELS_DBFS)} steps")
        self.features = sorted(set(self.features) | set(units))
        self.level_steps[source] = list(zip(steps, LEVELS_DBFS))
        if self.hh1.mask[N.start + detector].sum() == 0 and self.hh1.fixed[N.start + detector].abs().sum() > 0:
            return  # weights of a network that already has them (a later pass): keep what reads them
        every, l1 = torch.arange(HIDDEN), torch.arange(self.l1)
        if source == "input":
            heard = torch.zeros(self.l1)
            heard[self.hp_row] = 1.0 / self.hp_scale
        elif source == "band":
            heard = torch.as_tensor(self.u_row, dtype=torch.float32)
        else:
            raise ValueError(f"unknown level source {source!r}")
        a = c = RECTIFIER
        alpha = self.compander_alpha
        for u in units:
            for part in (self.ih1, self.hh1):
                for block in (R, Z, N):
                    part.set_fixed((block.start + u, every if part is self.hh1 else 0), 0.0)
            for part in (self.bih1, self.bhh1):
                for block in (R, Z, N):
                    part.set_fixed(block.start + u, 0.0)
        self.hh1.set_fixed((R.start + detector, l1), a * heard)
        self.hh1.set_fixed((N.start + detector, l1), c * heard)
        self.bhh1.set_fixed(N.start + detector, -2.0 * c / a)
        self.bih1.set_fixed(N.start + detector, c / a)
        self.bih1.set_fixed(Z.start + detector, math.log((1.0 - alpha) / alpha))
        for u, dbfs in self.level_steps[source]:
            level = a * c / 4.0 * 0.5 * 10 ** (dbfs / 10)  # the detector's value for a sine at dbfs
            self.bih1.set_fixed(R.start + u, GATE_OPEN)
            self.bih1.set_fixed(Z.start + u, GATE_CLOSED)
            self.hh1.set_fixed((N.start + u, detector), 1.0 / level)
        # Who reads them: the free units of both GRUs, from zero. The detector itself
        # and the output low-pass's drive do not (a level is not a signal).
        free1 = [u for u in range(self.l1, HIDDEN) if u not in self.features]
        free2 = list(range(self.l2, HIDDEN))
        lp2 = list(range(self.l2 - 1))
        with torch.no_grad():
            for block in (R, Z, N):
                for u in steps:
                    self.hh1.train_where((rows(block, free1), u), 1.0, torch.zeros(len(free1)))
                    self.ih2.train_where((rows(block, free2), u), 1.0, torch.zeros(len(free2)))
                self.hh1.set_fixed((rows(block, free1), detector), 0.0)
                self.ih2.set_fixed((rows(block, free2), detector), 0.0)
            for u in units:
                self.ih2.set_fixed((rows(N, lp2), u), 0.0)

    def add_ducking(self, bias: float = DUCKING_BIAS) -> None:
        """Turns what the saturator hears down by the band's level against the whole
        band's, as the compander does: the compressor is set by the whole band, the
        expander by what the low-pass passed, so in the end a cymbal whose energy lies
        above the corner comes out at the ratio of the two (in level). The saturator's
        reset gate becomes r = sigmoid(bias + w (sum of the band's steps - sum of the
        whole band's)), about exp(bias) times 10^(dB difference / 20) for one step per
        LEVEL_STEP_DB, and its candidate's weights are raised by 1 / sigmoid(bias), so
        that the network is unchanged wherever the two levels agree. Only the steps from
        DUCKING_FROM_DBFS up are read at first: a step's onset is linear, and the lower
        ones would turn quiet bright noise down where the compander does nothing. Needs
        both levels (add_envelope); done once, a later pass keeps what it learnt."""
        sat = self.l1
        if float(self.bih1()[R.start + sat]) < GATE_OPEN / 2:
            return  # already done (a later pass)
        k = 1.0 + math.exp(-bias)  # 1 / sigmoid(bias)
        w = LEVEL_STEP_DB / (20.0 / math.log(10.0))  # a step's dB as a natural-log gain
        with torch.no_grad():
            self.hh1.raw[N.start + sat] *= k
            self.bhh1.raw[N.start + sat] *= k
            self.hh1.raw[R.start + sat] = 0.0
            self.bhh1.set_trainable_value(R.start + sat, 0.0)
            self.bih1.set_trainable_value(R.start + sat, bias)
            for source, sign in (("band", 1.0), ("input", -1.0)):
                for u, dbfs in self.level_steps[source]:
                    if dbfs >= DUCKING_FROM_DBFS:
                        self.hh1.set_trainable_value((R.start + sat, u), sign * w)

    def add_floor(self, unit: int, depth_db: float = FLOOR_DB[0]) -> None:
        """Gives an N1 unit over to a second saturator that the compressor alone turns
        down. Where loud material lies above the input low-pass, the line's expander
        hears too little to act and the line's gain follows the whole band's level at
        half its dB; the ducking, set by the two levels' difference, turns such
        material (a cymbal, high band noise) down at the whole dB. The unit reads what
        the saturator reads and drives the output low-pass as the saturator does; its
        reset gate is sigmoid(bias + steps) with FLOOR_DB: silent at rest and under a
        loud passed band, and the larger path where the passed band is quiet, so that
        the sum of the two follows the larger of the line's two laws. All of it trains.
        Needs the ducking (add_ducking); done once, a later pass keeps what it learnt."""
        if unit <= self.l1 or unit >= HIDDEN or unit in self.features:
            raise ValueError("the floor needs a free unit of N1")
        self.floor_unit = unit
        if float(self.bih1()[Z.start + unit]) < GATE_CLOSED / 2:
            return  # already done (a later pass)
        _, rise, fall, handover = FLOOR_DB
        nat = math.log(10.0) / 20.0
        sat, every, l1 = self.l1, torch.arange(HIDDEN), torch.arange(self.l1)
        with torch.no_grad():
            for block in (R, Z, N):
                self.hh1.set_trainable_value((block.start + unit, every), 0.0)
                self.bih1.set_trainable_value(block.start + unit, 0.0)
                self.bhh1.set_trainable_value(block.start + unit, 0.0)
            # Whatever reads the saturator reads the unit alike, so that the two act as one
            # saturator whose gain is the sum of the two gates.
            readers = torch.tensor([b.start + u for b in (R, Z, N) for u in range(self.l1, HIDDEN) if u != unit])
            self.hh1.set_trainable_value((readers, unit), self.hh1()[readers, sat])
            self.ih2.set_trainable_value((torch.arange(3 * HIDDEN), unit), self.ih2()[:, sat])
            # It hears what the saturator hears, without the saturator's offsets: an offset
            # under a gate that moves with the level would move the output's DC with it.
            self.hh1.set_trainable_value((N.start + unit, l1), self.hh1()[N.start + sat, l1])
            self.bih1.set_trainable_value(Z.start + unit, GATE_CLOSED)  # no memory, as the saturator
            self.bih1.set_trainable_value(R.start + unit, DUCKING_BIAS + depth_db * nat)
            for u, dbfs in self.level_steps["input"]:
                if dbfs >= DUCKING_FROM_DBFS:
                    step_db = rise if dbfs == DUCKING_FROM_DBFS else -fall
                    self.hh1.set_trainable_value((R.start + unit, u), step_db * nat)
            for u, dbfs in self.level_steps["band"]:
                if dbfs >= DUCKING_FROM_DBFS:
                    self.hh1.set_trainable_value((R.start + unit, u), -handover * nat)

    def saturators(self) -> list[int]:
        """The saturator, and the compressor's own path beside it if it has one."""
        return [self.l1] + ([] if self.floor_unit is None else [self.floor_unit])

    def set_ducking_rate(self, rate: float) -> None:
        """Lets the ducking's weights (the saturator's reset gate: what it reads of each
        level step, and its bias) move `rate` times faster than the rest under the same
        optimiser, their values unchanged. At the rate that suits the rest they hardly
        leave where add_ducking put them, while loud bright material wants their depth
        set per level."""
        steps = [u for source in ("input", "band") for u, _ in self.level_steps.get(source, [])]
        with torch.no_grad():
            for part, index in [(self.hh1, (R.start + g, u)) for g in self.saturators() for u in steps] + [
                (part, R.start + g) for g in self.saturators() for part in (self.bih1, self.bhh1)
            ]:
                if part.mask[index] == 0:
                    continue  # a fixed weight stays fixed
                value = part.raw[index] * part.scale[index]
                part.scale[index] = rate
                part.raw[index] = value / rate

    def scale_drive(self, gain: float) -> None:
        """Drives the saturator `gain` times harder and has every unit that reads it read
        it `gain` times more softly: the small-signal response stays, only the
        curvature changes. Training settles the drive where the pre-emphasised loss
        balances it, which can leave a line's low harmonics short (train.py
        --drive-search)."""
        with torch.no_grad():
            w = {key: value.clone() for key, value in self.weights().items()}
            for unit in self.saturators():
                for key in ("gru.weight_ih_l0", "gru.weight_hh_l0", "gru.bias_ih_l0", "gru.bias_hh_l0"):
                    w[key][N.start + unit] *= gain
                w["gru.weight_hh_l0"][:, unit] /= gain
                w["gru2.weight_ih_l0"][:, unit] /= gain
        self.load_plain(w)  # refuses a change to a fixed weight

    def parts(self) -> dict:
        """Each weight tensor of the engine's network, by its document key."""
        return {
            "input_dense.weight": self.w_in,
            "input_dense.bias": self.b_in,
            "gru.weight_ih_l0": self.ih1,
            "gru.weight_hh_l0": self.hh1,
            "gru.bias_ih_l0": self.bih1,
            "gru.bias_hh_l0": self.bhh1,
            "gru2.weight_ih_l0": self.ih2,
            "gru2.weight_hh_l0": self.hh2,
            "gru2.bias_ih_l0": self.bih2,
            "gru2.bias_hh_l0": self.bhh2,
            "output_dense.weight": self.w_out,
            "output_dense.bias": self.b_out,
        }

    def weights(self) -> dict:
        return {key: part() for key, part in self.parts().items()}

    def forward(self, x, state=None, linear_states: list | None = None):
        """x: [batch, time, 1] -> y = x + net(x) and the two hidden states. When
        `linear_states` is a list, the linear units' outputs are appended to it."""
        w = self.weights()
        batch = x.shape[0]
        h1, h2 = (None, None) if state is None else state
        if h1 is None:
            h1 = x.new_zeros(1, batch, HIDDEN)
            h2 = x.new_zeros(1, batch, HIDDEN)
        d = F.linear(x, w["input_dense.weight"], w["input_dense.bias"])
        p1 = [w["gru.weight_ih_l0"], w["gru.weight_hh_l0"], w["gru.bias_ih_l0"], w["gru.bias_hh_l0"]]
        a, h1 = torch._VF.gru(d, h1, p1, True, 1, 0.0, self.training, False, True)
        p2 = [w["gru2.weight_ih_l0"], w["gru2.weight_hh_l0"], w["gru2.bias_ih_l0"], w["gru2.bias_hh_l0"]]
        b, h2 = torch._VF.gru(a, h2, p2, True, 1, 0.0, self.training, False, True)
        if linear_states is not None:
            linear_states.append(a[..., : self.l1])
            linear_states.append(b[..., : self.l2])
        return x + F.linear(b, w["output_dense.weight"], w["output_dense.bias"]), (h1, h2)

    def free_rows(self) -> tuple[torch.Tensor, torch.Tensor]:
        """The gate and candidate rows of N1's free units (not the level detectors) and
        of N2's units."""
        free = [u for u in range(self.l1, HIDDEN) if u not in self.features]
        n1 = torch.cat([rows(b, free) for b in (R, Z, N)])
        n2 = torch.cat([rows(b, range(self.l2, HIDDEN)) for b in (R, Z, N)])
        return n1, n2

    def exposure(self) -> torch.Tensor:
        """How far the non-linear units hear tones high in the band beyond EXPOSURE_FREE:
        the squared excess of each gate's and candidate's argument for a full-scale tone,
        averaged over EXPOSURE_HZ and summed over the rows. N1 and N2 hear the input only
        through L1 (and N2 through L2's copy of x), whose response is fixed, so this is a
        function of their weights alone."""
        w = self.weights()
        n1, n2 = self.free_rows()

        def excess(weights: torch.Tensor) -> torch.Tensor:
            re, im = weights @ self.high_re, weights @ self.high_im
            heard = torch.sqrt(re.pow(2) + im.pow(2) + 1e-12)
            return F.relu(heard - EXPOSURE_FREE).pow(2).mean(1).sum()

        copy = w["gru2.weight_hh_l0"][n2, self.l2 - 1].abs() * self.x_scale
        return (
            excess(w["gru.weight_hh_l0"][n1, : self.l1])
            + excess(w["gru2.weight_ih_l0"][n2, : self.l1])
            + F.relu(copy - EXPOSURE_FREE).pow(2).sum()
        )

    def chip_exposure(self) -> torch.Tensor:
        """How far the non-linear units hear tones high in the band beyond what the
        chip's input lets them: each row's reading of L1 (N1's and N2's alike) less the
        multiple of the chip's input that it matches below the corner, its squared
        amplitude for a full-scale tone averaged over EXPOSURE_HZ and summed over the
        rows; and N2's reading of the copy of x, squared. In the line only the level
        detectors hear the whole band; a unit that hears it otherwise, however little,
        leaves the tone in the output where the line removes it."""
        w = self.weights()
        n1, n2 = self.free_rows()
        readings = torch.cat([w["gru.weight_hh_l0"][n1, : self.l1], w["gru2.weight_ih_l0"][n2, : self.l1]])
        left = readings @ self.chip_q.T  # [rows, 2 * len(EXPOSURE_HZ)]: real parts, then imaginary
        copy = w["gru2.weight_hh_l0"][n2, self.l2 - 1] * self.x_scale
        return 2.0 * left.pow(2).mean(1).sum() + copy.pow(2).sum()

    def load_plain(self, weights: dict) -> None:
        """Goes on from an exported document of this layout: its trainable entries take
        the document's values; its fixed ones must already hold them, or the document
        was not made by this network and cannot be trained as one."""
        with torch.no_grad():
            for key, part in self.parts().items():
                value = torch.as_tensor(weights[key], dtype=torch.float32).reshape(part.fixed.shape)
                fixed = part.mask == 0
                if not torch.allclose(value[fixed], part.fixed[fixed], rtol=1e-5, atol=1e-6):
                    raise ValueError(f"{key}: the document's fixed weights are not this network's")
                part.raw.copy_(torch.where(fixed, torch.zeros_like(value), value / part.scale))

    def plain(self) -> network.DelayLineNet:
        """The engine's network with these weights."""
        net = network.DelayLineNet()
        with torch.no_grad():
            net.load_state_dict({k: v.detach().clone() for k, v in self.weights().items()})
        return net


# Where `project_to_chip` compares a reading with the chip's input, and where it makes
# the two agree above the corner.
PROJECTION_BAND_HZ = np.geomspace(20.0, 6000.0, 200)
PROJECTION_HIGH_HZ = np.linspace(12000.0, 22000.0, 60)


def project_to_chip(net: network.DelayLineNet, model: str, features: list[int], weight: float) -> None:
    """Makes the free units of a trained network of this layout hear tones high in the
    band as the chip's input does, in place. Each row of N1's and N2's reading of L1
    becomes the one whose response within PROJECTION_BAND_HZ is closest to the row's
    and whose response within PROJECTION_HIGH_HZ is closest to that of the multiple of
    the chip's input that the row matches below the corner, the second distance
    weighed `weight` times the first. The level detectors (`features`) keep their
    readings; rows that read nothing stay empty. Training with
    `StructuredNet.chip_exposure` goes on from here."""
    voicing = references.VOICINGS[model]
    a1, b1, c1, _ = input_chain(voicing)
    l1, l2 = a1.shape[0], output_chain(voicing)[0].shape[0] + 1
    sigma1 = SCALE / peak_gains(a1, b1)
    chip = (c1 @ a1) / sigma1  # the chip's input read from the scaled states, as u_row

    band, high = (stacked(sigma1[:, None] * responses(a1, b1, hz)) for hz in (PROJECTION_BAND_HZ, PROJECTION_HIGH_HZ))
    nb, nh = PROJECTION_BAND_HZ.size, PROJECTION_HIGH_HZ.size
    heard_chip = band @ chip
    normal = band.T @ band / nb + weight * high.T @ high / nh + 1e-12 * np.eye(l1)

    def project(r: np.ndarray) -> np.ndarray:
        k = (heard_chip @ (band @ r)) / (heard_chip @ heard_chip)
        return np.linalg.solve(normal, band.T @ (band @ r) / nb + weight * high.T @ (high @ (k * chip)) / nh)

    free = [unit for unit in range(l1, HIDDEN) if unit not in features]
    with torch.no_grad():
        for w, units in ((net.gru.weight_hh_l0, free), (net.gru2.weight_ih_l0, range(l2, HIDDEN))):
            for unit in units:
                for block in (R, Z, N):
                    r = w[block.start + unit, :l1].double().numpy()
                    if np.any(r):
                        w[block.start + unit, :l1] = torch.as_tensor(project(r), dtype=torch.float32)


def linear_penalty(states: list) -> torch.Tensor:
    """How far the linear units' states go beyond twice their scale, where tanh
    starts to bend them audibly."""
    return sum(F.relu(s.abs() / SCALE - 2.0).pow(2).mean() for s in states)
