"""The examples: python/examples/three_guns.py runs, and the example of
python/README.md prints what it shows."""

import contextlib
import io
import os
import re
import subprocess
import sys

import pytest

from conftest import ROOT


def test_the_three_guns_notebook_runs():
    env = dict(os.environ, MPLBACKEND="Agg")
    done = subprocess.run([sys.executable, os.path.join(ROOT, "python", "examples", "three_guns.py")],
                          capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0] == "(3, 2, 5)"
    # The 6-inch gun square on: nbl-table --solve plate's plates for it.
    assert lines[1] == "[4.209 5.398 6.674 8.025 9.464]"


def readme_example_prints_what_readme_shows(start):
    """The first example after the text start runs and prints what follows it."""
    with open(os.path.join(ROOT, "python", "README.md")) as f:
        readme = f.read()
    section = readme[readme.index(start):]
    code = re.search(r"```python\n(.*?)```\n", section, re.S).group(1)
    shown = re.search(r"```\n\n((?:    .*\n)+)", section).group(1)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "python/README.md", "exec"), {})
    got = [line.rstrip() for line in out.getvalue().splitlines()]
    assert got == [line[4:].rstrip() for line in shown.splitlines()]


def test_readmes_example_prints_what_readme_shows():
    pytest.importorskip("pandas")
    readme_example_prints_what_readme_shows("A penetration table for three guns")


def test_readmes_range_example_prints_what_readme_shows():
    readme_example_prints_what_readme_shows("The thickest belt and deck a 16-inch gun perforates")
