"""Shared helpers: the built programs, nbl-table's CSV, a cell as the table
writes it, and the keys of a scripted nbl run."""

import csv
import io
import math
import os
import subprocess
from fractions import Fraction

import numpy as np
import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _program(variable, name):
    path = os.environ.get(variable) or os.path.join(ROOT, "build", name)
    if not os.access(path, os.X_OK):
        pytest.fail("%s is not built (set %s)" % (path, variable))
    return path


@pytest.fixture(scope="session")
def table_program():
    return _program("NBL_TABLE", "nbl-table")


@pytest.fixture(scope="session")
def nbl_program():
    return _program("NBL_BINARY", "nbl")


def run_table(program, args):
    """nbl-table's CSV for the arguments: (header, rows of cells)."""
    done = subprocess.run([program, *args], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))
    return rows[0], rows[1:]


def table_error(program, args):
    """What nbl-table says after "nbl-table: " for arguments it refuses."""
    done = subprocess.run([program, *args], capture_output=True, text=True)
    assert done.returncode == 2, (args, done.stdout)
    assert done.stdout == ""
    assert done.stderr.startswith("nbl-table: ") and done.stderr.endswith("\n")
    return done.stderr[len("nbl-table: "):-1]


def same_fault(table_message, message):
    """The module's message says what nbl-table's does, in the module's terms:
    keywords, never options, and the same legal values and reasons."""
    assert "--" not in message, message
    if ": " in table_message:
        assert message.split(": ", 1)[1] == table_message.split(": ", 1)[1], (table_message, message)


def plain(x, places):
    """A number as nbl-table writes a cell: at most the places, no trailing
    zeros, "" for NaN."""
    if isinstance(x, str):
        return x
    x = float(x)
    if math.isnan(x):
        return ""
    text = "%.*f" % (places, x)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def cells_of(result, places):
    """The result's rows as the table's texts, in C order."""
    names = [n for n in result.columns if n != "fault"]
    flat = [result[n].reshape(-1) for n in names]
    return [[plain(col[i], places[n]) for n, col in zip(names, flat)] for i in range(flat[0].size if flat else 0)]


def single(text):
    """The float32 nearest to a cell's decimal text (ties to even), exactly:
    what the module holds for that cell; NaN for an empty one."""
    if text == "":
        return np.float32("nan")
    want = Fraction(text)
    guess = np.float32(float(want))
    best = None
    for c in (np.nextafter(guess, np.float32(-np.inf)), guess, np.nextafter(guess, np.float32(np.inf))):
        if not np.isfinite(c):
            continue
        key = (abs(Fraction(float(c)) - want), int(c.view(np.uint32)) & 1)
        if best is None or key < best[0]:
            best = (key, c)
    return best[1]


def mismatches(result, header, rows):
    """The cells of result that differ from nbl-table's (header, rows), as
    (row, column, module's, table's): a number column holds the single its
    cell reads back as (NaN for an empty cell), a text column the cell."""
    assert list(result.columns) == header
    out = []
    flat = {name: result[name].reshape(-1) for name in header}
    assert all(a.size == len(rows) for a in flat.values())
    for i, row in enumerate(rows):
        for name, cell in zip(header, row):
            mine = flat[name][i]
            if flat[name].dtype.kind == "U":
                same = str(mine) == cell
            else:
                want = single(cell)
                same = (np.isnan(mine) and np.isnan(want)) or (mine == want and np.signbit(mine) == np.signbit(want))
            if not same:
                out.append((i, name, mine, cell))
    return out
