"""Fixtures of the Python package's tests: the build's jar for runs to compare with, and a short
column that freezes in a few hundredths of a second."""
import os
import subprocess

import pytest

# The 2 cm column of examples/short-column.properties.
SHORT = {"foamHeight": 0.02, "numSpace": 40, "plotFreq": 200, "printFreq": 5000}
# A column that cannot freeze (both ends above freezing): it runs until it is stopped.
ENDLESS = {"tempTop": 280.0, "tempBottom": 280.0, "maxTime": 1e7, "plotFreq": 100}


@pytest.fixture
def short():
    return dict(SHORT)


@pytest.fixture(scope="session")
def runner():
    """Runs the runner of the build (java -jar foamfreeze.jar ARGS...); returns the process."""
    jar = os.environ.get("FOAMFREEZE_JAR")
    library = os.environ.get("FOAMFREEZE_LIBRARY")
    if not jar or not os.path.isfile(jar):
        pytest.skip("FOAMFREEZE_JAR does not name the build's foamfreeze.jar")

    def run(*args, cwd=None):
        command = ["java", "-Djava.awt.headless=true"]
        if library:
            command.append(f"-Dfoamfreeze.library={library}")
        return subprocess.run(command + ["-jar", jar, *args], cwd=cwd, capture_output=True,
                              text=True, timeout=300)

    return run
