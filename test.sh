#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh

# Tests never touch the real user's folders, never raise a box and never need a sound card.
SANDBOX="$(mktemp -d /tmp/tarvic-tests.XXXXXX)"
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$SANDBOX"
}
trap cleanup EXIT
export HOME="$SANDBOX/home" XDG_DATA_HOME="$SANDBOX/home/.local/share" XDG_CONFIG_HOME="$SANDBOX/home/.config"
export XDG_CACHE_HOME="$SANDBOX/home/.cache" XDG_RUNTIME_DIR="$SANDBOX/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export TARVIC_NO_ERROR_BOX=1 ALSOFT_DRIVERS=null

# The mesh readers are fuzzed for a bounded time, seeded with the built meshes and their sources.
cmake -S . -B fuzz-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DTARVIC_BUILD_FUZZ=ON -DTARVIC_BUILD_TESTS=OFF -DTARVIC_BUILD_BENCH=OFF >/dev/null
CCACHE_BASEDIR="$PWD" cmake --build fuzz-build --target fuzz_mesh_files >/dev/null
mkdir -p "$SANDBOX/mesh-corpus"
cp content-src/meshes/*.obj content/meshes/*.msh content/meshes/*.mdl "$SANDBOX/mesh-corpus/"
if ! ./fuzz-build/fuzz/fuzz_mesh_files -max_total_time=30 -dict=fuzz/mesh_files.dict -artifact_prefix=fuzz-build/ \
  "$SANDBOX/mesh-corpus" >"$SANDBOX/fuzz.log" 2>&1; then
  tail -n 40 "$SANDBOX/fuzz.log"
  exit 1
fi
echo "fuzz_mesh_files: $(tail -n 1 "$SANDBOX/fuzz.log")"

# One shared X server for the tests labelled "display"; the others draw offscreen.
exec 3<> "$SANDBOX/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do
  [ -s "$SANDBOX/displayfd" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$SANDBOX/displayfd")"

ctest --test-dir build --output-on-failure -j "$(nproc)"
