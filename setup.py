"""Builds the Python package with the project's CMake: the compiled part _engine and the files
beside it come from the build tree's python/foamfreeze/, exactly as the tests use them."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(foamfreeze VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        # Beside the other build trees (build*/ is ignored), so it is reused by later installs.
        build = os.path.join(ROOT, "build-pip")
        subprocess.check_call(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                               "-DFOAMFREEZE_TESTS=OFF", f"-DPython_EXECUTABLE={sys.executable}"])
        subprocess.check_call(["cmake", "--build", build, "--target", "foamfreeze-python",
                               "-j", str(min(os.cpu_count() or 1, 8))])
        built = os.path.join(build, "python", "foamfreeze")
        target = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        os.makedirs(target, exist_ok=True)
        for name in os.listdir(built):
            if name.endswith(".so") or name == "_version.py":
                shutil.copy2(os.path.join(built, name), os.path.join(target, name))


# setuptools' own build folders go beside the CMake tree, not into build/ (the release tree).
setup(version=version(), packages=["foamfreeze"], package_dir={"": "python"},
      options={"build": {"build_base": os.path.join("build-pip", "setuptools")},
               "egg_info": {"egg_base": "build-pip"}},
      ext_modules=[Extension("foamfreeze._engine", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
