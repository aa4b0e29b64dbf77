"""The True NBL of a bare shot (no windscreen, hood or cap) written directly in
numpy over float32 arrays, as a user who knows the model would write it in an
afternoon: the inputs rounded as the dialogue rounds them, the obliquity
factor and the M79 power law read from the model's tables, each operation in
single precision in the order the model writes it, and every elementary
function (cosine, sine, logarithm, power) worked out in double and rounded
once to single, as the library does. No check of the inputs.

bench/python_bench.py times it beside nbl.evaluate and checks that the two
agree to the last digit. The tables are read from src/model/tables.cpp, where
the library holds them, rather than typed in again.
"""

import os
import re

import numpy as np

f32 = np.float32
f64 = np.float64
HERE = os.path.dirname(os.path.abspath(__file__))


def _tables():
    """The model's tables by name, as float32 arrays, from the library's
    source: the one-dimensional ones of kModelTables and OBFAC2 (written by
    T/D column, turned into [obliquity][T/D] as the library does)."""
    with open(os.path.join(HERE, "..", "src", "model", "tables.cpp")) as f:
        text = f.read()

    def numbers(body):
        return np.array([float(x) for x in re.findall(r"-?[0-9.]+(?=f)", body)], dtype=f32)

    out = {}
    for name in ("OBFAC1", "TDBRK", "M79A", "M79B", "SINAMP", "SINFRQ", "SINPHS"):
        out[name] = numbers(re.search(r"\." + name + r" = \{([^}]*)\}", text).group(1))
    by_td = numbers(re.search(r"kObfac2ByTd\{\{(.*?)\}\};", text, re.S).group(1))
    out["OBFAC2"] = by_td.reshape(19, 15).T.copy()
    return out


T = _tables()
OBFAC1, OBFAC2, TDBRK = T["OBFAC1"], T["OBFAC2"], T["TDBRK"]
M79A, M79B, SINAMP, SINFRQ, SINPHS = T["M79A"], T["M79B"], T["SINAMP"], T["SINFRQ"], T["SINPHS"]
PI = 3.1415927  # the model turns degrees to radians with this double
DEGREES_PER_RADIAN = f32(57.29578)


def round_places(x, places):
    """floor(x * 10^places + 0.5) / 10^places: the sum in double held as a
    single before the floor, the quotient held as a single."""
    scale = 10.0 ** places
    s = (x.astype(f64) * scale + 0.5).astype(f32)
    return (np.floor(s).astype(f64) / scale).astype(f32)


def index(x, last):
    """INT(x) as a table index within 0..last."""
    return np.clip(np.floor(x), 0, last).astype(np.intp)


def between(a, b, f):
    return a + (b - a) * f


def in_double(function, *args):
    return function(*(a.astype(f64) for a in args)).astype(f32)


def true_nbl(diameter, weight, plate, obliquity, quality=1.0, elongation=25.0):
    """The True NBL, whole ft/sec, of a bare shot, for arrays (or single
    values) that broadcast together."""
    diameter, weight, plate, obliquity, quality, elongation = np.broadcast_arrays(
        *(np.asarray(x, dtype=f32) for x in (diameter, weight, plate, obliquity, quality, elongation)))
    # The entries, rounded as the dialogue rounds them.
    D = round_places(diameter, 3)
    WT = np.where(weight < 1, round_places(weight, 5), round_places(weight, 3))
    T = round_places(plate, 3)
    TD = round_places(T / D, 3)
    thick = TD >= f32(6)
    T = np.where(thick, (D.astype(f64) * 5.99999).astype(f32), T)
    PQF = round_places(quality, 3)
    PE = np.minimum(round_places(elongation, 3), f32(25))
    OB = round_places(obliquity, 3)
    OB = np.where(OB == f32(80), f32(79.9999), OB)

    WD3 = WT / (D * D * D)
    SCALE = np.sqrt(f32(1) - f32(0.04) * in_double(np.log, D / f32(3)))
    COSOB = in_double(np.cos, (OB.astype(f64) * PI / 180.0).astype(f32))
    TDEXACT = T / D

    # The obliquity factor: by 2.5 degrees to 45, then against T/D too.
    low = OB < f32(45)
    j = index(OB / f32(2.5), 17)
    f = (OB - f32(2.5) * j.astype(f32)) / f32(2.5)
    OBTABV = between(OBFAC1[j], OBFAC1[j + 1], f)
    ob45 = OB - f32(45)
    k = index(ob45 / f32(2.5), 13)
    fk = (ob45 - f32(2.5) * k.astype(f32)) / f32(2.5)
    last = TDEXACT >= f32(0.9)
    i = np.where(last, 17, index(TDEXACT / f32(0.05), 17))
    fi = np.where(last, f32(1), (TDEXACT - f32(0.05) * i.astype(f32)) / f32(0.05))
    c0 = between(OBFAC2[k, i], OBFAC2[k, i + 1], fi)
    c1 = between(OBFAC2[k + 1, i], OBFAC2[k + 1, i + 1], fi)
    OBTABV = np.where(low, OBTABV, between(c0, c1, fk))
    OBFAC = OBTABV / COSOB

    # The M79 range of T/D: the first whose upper bound is at or above it.
    r = np.searchsorted(TDBRK[1:11], TDEXACT, side="left") + 1
    angle = (SINFRQ[r] * T / D - SINPHS[r]) / DEGREES_PER_RADIAN
    sine = np.where(SINAMP[r] != 0, np.maximum(in_double(np.sin, angle), f32(0)), f32(0))
    SINFAC = SINAMP[r] * sine + f32(1)

    nbl = in_double(np.power, PQF * TDEXACT, M79B[r]) / np.sqrt(WD3)
    nbl = nbl * M79A[r]
    nbl = nbl * SINFAC
    nbl = nbl * OBFAC
    nbl = nbl * SCALE
    loss = (f32(1) - np.sqrt(PE / f32(25))) * (D - f32(8)) / f32(8)
    nbl = np.where((PE < f32(25)) & (D > f32(8)), (f32(1) - loss) * nbl, nbl)
    return np.floor(nbl + f32(0.5))
