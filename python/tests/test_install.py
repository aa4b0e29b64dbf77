"""The install that README shows: a fresh virtual environment that sees
Debian's packages, pip without build isolation, then nbl imported from
outside the repository. Works on a copy of the tree, as pip builds in it."""

import os
import shutil
import subprocess

from conftest import ROOT


def _ignore(directory, names):
    at_root = os.path.abspath(directory) == ROOT
    return [n for n in names
            if n in (".git", "__pycache__") or n.endswith(".egg-info")
            or (at_root and n.startswith("build"))
            or (os.path.basename(directory) == "python" and n == "build")]


def test_pip_installs_nbl_into_a_fresh_venv_offline(tmp_path):
    tree = tmp_path / "nbl"
    shutil.copytree(ROOT, tree, ignore=_ignore, symlinks=True)
    env = tmp_path / "env"
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(env)], check=True)
    clean = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    # --no-index: nothing may come from a package index.
    done = subprocess.run([str(env / "bin" / "pip"), "install", "--no-build-isolation", "--no-index",
                           str(tree / "python")], cwd=tree, env=clean, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    away = tmp_path / "elsewhere"
    away.mkdir()
    check = ("import nbl, os\n"
             "print(os.path.realpath(nbl.__file__))\n"
             "print(float(nbl.evaluate(plate=2.5, velocity=1800).true_nbl))\n"
             "print(nbl.solve_plate(velocity=[2000]).plate[0])\n")
    done = subprocess.run([str(env / "bin" / "python"), "-c", check], cwd=away, env=clean,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    where, true_nbl, plate = done.stdout.split("\n")[:3]
    assert where.startswith(os.path.realpath(env)), where
    assert true_nbl == "1414.0"
    assert float(plate) > 0
