"""The package's type stubs (nbl/__init__.pyi) against the module: mypy's
stubtest finds every public name of the runtime that has no stub, every
stub that names nothing at runtime, and every signature that differs
(arguments, their kinds and defaults); and mypy, reading the stubs, takes a
call as the interface documents it and refuses a misspelt keyword."""

import os
import subprocess
import sys
import textwrap

import pytest

import nbl

try:
    import mypy  # noqa: F401
except ImportError:
    pytest.fail("mypy is not installed (tools/setup.sh test installs python3-mypy)", pytrace=False)

PACKAGE = os.path.dirname(os.path.dirname(os.path.abspath(nbl.__file__)))


def _config(tmp_path):
    # No cache in the tree; the implementation's modules are not the
    # interface and have no stubs of their own.
    config = tmp_path / "mypy.ini"
    config.write_text("[mypy]\ncache_dir = /dev/null\n\n[mypy-nbl._api]\nignore_errors = True\n")
    return config


def _mypy(tmp_path, *args):
    env = dict(os.environ, PYTHONPATH=PACKAGE, MYPYPATH=PACKAGE)
    return subprocess.run([sys.executable, "-m", *args], cwd=tmp_path, env=env, capture_output=True, text=True)


def test_every_public_name_has_a_stub_with_the_runtimes_signature(tmp_path):
    allowlist = tmp_path / "allowlist"
    allowlist.write_text("nbl\\._api\\..*\n")
    done = _mypy(tmp_path, "mypy.stubtest", "--concise", "--mypy-config-file", str(_config(tmp_path)),
                 "--allowlist", str(allowlist), "nbl")
    assert done.returncode == 0, done.stdout + done.stderr


def test_a_type_checker_reads_the_interface_from_the_stubs(tmp_path):
    good = tmp_path / "good.py"
    good.write_text(textwrap.dedent("""\
        import numpy as np
        import nbl

        r: nbl.Result = nbl.evaluate(plate=np.array([2.0, 3.0]), velocity=1800, soft_cap=1, units="metric")
        limits: np.ndarray = r["true_nbl"]
        names: tuple[str, ...] = r.columns
        text: str = nbl.report(velocity=1800)
        table: nbl.Result = nbl.trajectory(diameter=16, weight=2700, muzzle_velocity=2500, range=[10000, 20000],
                                           drag="KD8")
        """))
    done = _mypy(tmp_path, "mypy", "--config-file", str(_config(tmp_path)), str(good))
    assert done.returncode == 0, done.stdout + done.stderr
    bad = tmp_path / "bad.py"
    bad.write_text("import nbl\n\nnbl.evaluate(plat=3)\nnbl.report(units='SI')\nx: int = nbl.report()\n")
    done = _mypy(tmp_path, "mypy", "--config-file", str(_config(tmp_path)), str(bad))
    assert done.returncode == 1
    assert 'Unexpected keyword argument "plat" for "evaluate"' in done.stdout, done.stdout
    assert 'Argument "units" to "report" has incompatible type' in done.stdout, done.stdout
    assert 'Incompatible types in assignment (expression has type "str", variable has type "int")' in done.stdout
