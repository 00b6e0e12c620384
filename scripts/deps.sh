#!/usr/bin/env bash
# Installs the Debian packages foamfreeze needs to build, run and test, when any is missing.
# As root it runs apt-get; otherwise it prints the command to run and fails.
set -euo pipefail

packages=(g++ cmake make openjdk-17-jdk-headless libgtest-dev googletest libbenchmark-dev
          junit5 libjfreechart-java libjcommon-java xvfb xauth valgrind
          openjdk-17-jre fonts-dejavu-core clang-format libsundials-dev python3-numpy)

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
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
