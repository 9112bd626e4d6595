#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need,
# and the tools CI checks with (clang and libFuzzer for the fuzz targets,
# clang-format, clang-tidy).
# Skips apt entirely when everything is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libpugixml-dev zlib1g-dev libpng-dev libfreetype-dev fonts-dejavu-core
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsdl2-dev libsdl2-mixer-dev libx11-dev
  openjdk-17-jdk-headless
  xvfb xauth
  clang libclang-rt-14-dev clang-format clang-tidy
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
