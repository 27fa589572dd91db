#!/usr/bin/env bash
# The one list of Debian packages the project needs: build, game, tests, fuzzing, benchmarks.
# Quiet and quick when everything is present; refreshes the package lists only when something is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config clang-14 libclang-rt-14-dev clang-format
  libsdl2-dev libepoxy-dev libstb-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libopenal-dev libsndfile1-dev libimgui-dev liblua5.1-0-dev libtolua++5.1-dev
  libprotobuf-dev protobuf-compiler libcurl4-openssl-dev libtinyxml-dev uuid-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-aiohttp iproute2
  xvfb xauth x11-utils openbox imagemagick espeak-ng sox mesa-utils openal-info fonts-dejavu-core
  libglm-dev libbullet-dev libccd-dev libpugixml-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
