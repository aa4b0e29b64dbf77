"""Installs the Python module nbl: the package nbl/ and its extension
nbl._core, which CMake builds from the repository's own build description
(the library with the flags its programs have), then copied where setuptools
wants it. Offline, with Debian's packages:

    /usr/bin/python3 -m venv --system-site-packages ENV
    ENV/bin/pip install --no-build-isolation ./python

NBL_PYTHON_CORE=build/python/nbl/_core....so in the environment installs the
extension that make python built instead of building it again.
"""

import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(nbl VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # An extension already built for this Python (make python) instead of
        # building the library again.
        built = os.environ.get("NBL_PYTHON_CORE")
        if built:
            if not os.path.isfile(built):
                raise RuntimeError("NBL_PYTHON_CORE names %s, which is no file" % built)
            shutil.copyfile(built, target)
            return
        build = os.path.join(os.path.abspath(self.build_temp), "cmake")
        package = os.path.join(build, "python")
        os.makedirs(build, exist_ok=True)
        subprocess.check_call([
            "cmake", "-S", ROOT, "-B", build,
            "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DNBL_PYTHON=ON",
            "-DPython_EXECUTABLE=" + sys.executable, "-DNBL_PYTHON_DIR=" + package,
        ])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(8, os.cpu_count() or 1))
        subprocess.check_call(["cmake", "--build", build, "--target", "nbl_python", "-j", jobs])
        built = glob.glob(os.path.join(package, "nbl", "_core*.so"))
        if len(built) != 1:
            raise RuntimeError("the build made %d extension files in %s" % (len(built), package))
        shutil.copyfile(built[0], target)


setup(
    name="nbl",
    version=version(),
    description="The Navy Ballistic Limit of armour-piercing projectiles, on numpy arrays",
    license="MIT",
    packages=["nbl"],
    # The type stubs, and the mark that the package has them.
    package_data={"nbl": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("nbl._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    install_requires=["numpy"],
    python_requires=">=3.9",
    zip_safe=False,
)
