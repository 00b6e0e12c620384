#!/usr/bin/env bash
# Installs the Debian packages foamfreeze needs to build, run and test, when any is missing.
# As root it runs apt-get; otherwise it prints the command to run and fails.
set -euo pipefail

packages=(g++ cmake make openjdk-17-jdk-headless libgtest-dev googletest libbenchmark-dev
          junit5 libjfreechart-java libjcommon-java xvfb xauth valgrind
          openjdk-17-jre fonts-dejavu-core clang-format libsundials-dev python3-numpy
          # the Python module, its tests and the notebook (Debian's own python3)
          python3-dev pybind11-dev python3-venv python3-pip python3-setuptools python3-wheel
          python3-pandas python3-xarray python3-scipy python3-matplotlib python3-tqdm
          python3-pytest python3-nbclient python3-nbformat python3-ipykernel)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "foamfreeze needs these packages: ${missing[*]}" >&2
  echo "install them with:  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
