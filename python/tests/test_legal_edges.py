"""The module takes or refuses each row at the edges of the legal ranges as
nbl-table does, in both unit systems (the table of cases is shared with the
web page's test: tests/legal_edges.json)."""

import json
import os
import subprocess

import pytest

import nbl
from conftest import ROOT

CASES = json.load(open(os.path.join(ROOT, "tests", "legal_edges.json")))["cases"]


def case_id(case):
    return " ".join("%s=%s" % kv for kv in case["values"].items()) + (" metric" if case.get("metric") else "")


@pytest.mark.parametrize("case", CASES, ids=[case_id(c) for c in CASES])
def test_the_module_decides_as_nbl_table(table_program, case):
    args = []
    for name, text in case["values"].items():
        args += ["--" + name, text]
    args += ["--" + name for name in case.get("yes", [])]
    units = "metric" if case.get("metric") else "imperial"
    table = subprocess.run([table_program, *args, "--units", units], capture_output=True, text=True)
    assert table.returncode in (0, 2), table.stderr
    kw = {name.replace("-", "_"): float(text) for name, text in case["values"].items()}
    kw.update({name.replace("-", "_"): True for name in case.get("yes", [])})
    try:
        nbl.evaluate(**kw, units=units)
        refused = None
    except ValueError as e:
        refused = str(e)
    assert (refused is not None) == (table.returncode == 2), (table.stderr, refused)
    if refused:
        assert "--" not in refused and refused.startswith(tuple(k + "=" for k in kw) + tuple(kw)), refused
