"""The install that python/README.md shows: a fresh virtual environment that
sees Debian's packages, pip without build isolation and without a package
index, then nbl imported from outside the repository. Works on a copy of the
tree as a clone has it, as pip builds in it.

Two ways in: pip building the library from the sources through CMake (a whole
Release build of the library: make test-long), and pip given the extension
that make python built (NBL_PYTHON_CORE), which checks the rest of the
install in every make test."""

import glob
import os
import shutil
import subprocess

import pytest

from conftest import ROOT


def _ignore(directory, names):
    # What a fresh clone does not have: builds, caches and the page's npm packages.
    at_root = os.path.abspath(directory) == ROOT
    return [n for n in names
            if n in (".git", "__pycache__", "node_modules") or n.endswith(".egg-info")
            or (at_root and n.startswith("build"))
            or (os.path.basename(directory) == "python" and n == "build")]


def _installed_core(tmp_path, core):
    """Installs the copied tree's python/ into a fresh environment, with
    NBL_PYTHON_CORE set to core unless it is None; checks nbl there; returns
    the installed extension's path."""
    tree = tmp_path / "nbl"
    shutil.copytree(ROOT, tree, ignore=_ignore, symlinks=True)
    env = tmp_path / "env"
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(env)], check=True)
    clean = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME", "NBL_PYTHON_CORE")}
    if core is not None:
        clean["NBL_PYTHON_CORE"] = core
    # --no-index: nothing may come from a package index.
    done = subprocess.run([str(env / "bin" / "pip"), "install", "--no-build-isolation", "--no-index",
                           str(tree / "python")], cwd=tree, env=clean, capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    away = tmp_path / "elsewhere"
    away.mkdir()
    check = ("import nbl, os\n"
             "print(os.path.realpath(nbl.__file__))\n"
             "print(os.path.realpath(nbl._core.__file__))\n"
             "print(float(nbl.evaluate(plate=2.5, velocity=1800).true_nbl))\n"
             "print(nbl.solve_plate(velocity=[2000]).plate[0])\n")
    done = subprocess.run([str(env / "bin" / "python"), "-c", check], cwd=away, env=clean,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    where, extension, true_nbl, plate = done.stdout.split("\n")[:4]
    assert where.startswith(os.path.realpath(env)), where
    assert extension.startswith(os.path.realpath(env)), extension
    assert true_nbl == "1414.0"
    assert float(plate) > 0
    # The type stubs beside the package, found by a type checker for the
    # environment's Python as PEP 561 has it (py.typed): it reads the
    # interface from them and finds the misspelt keyword.
    package = os.path.dirname(where)
    for name in ("__init__.pyi", "py.typed"):
        assert os.path.isfile(os.path.join(package, name)), name
    (away / "typed.py").write_text("import nbl\n\nnbl.evaluate(plat=3)\n")
    done = subprocess.run(["/usr/bin/python3", "-m", "mypy", "--python-executable", str(env / "bin" / "python"),
                           "--cache-dir", os.devnull, "typed.py"], cwd=away, env=clean, capture_output=True, text=True)
    assert 'Unexpected keyword argument "plat" for "evaluate"' in done.stdout, done.stdout + done.stderr
    return extension


def test_pip_builds_nbl_from_the_sources_offline(tmp_path):
    _installed_core(tmp_path, None)


def _built_core():
    core = os.environ.get("NBL_PYTHON_CORE")
    if not core:
        built = glob.glob(os.path.join(ROOT, "build", "python", "nbl", "_core*.so"))
        core = built[0] if len(built) == 1 else None
    if not core or not os.path.isfile(core):
        pytest.fail("the extension is not built (make python, or set NBL_PYTHON_CORE)")
    return core


def test_pip_installs_the_built_extension_offline(tmp_path):
    core = _built_core()
    extension = _installed_core(tmp_path, core)
    with open(core, "rb") as built, open(extension, "rb") as installed:
        assert installed.read() == built.read(), "the installed extension is not the one given"
