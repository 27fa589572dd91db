#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/,
# then runs the tests there through CTest in the sandbox test.sh sets up. Arguments go to ctest
# (e.g. -R PlayerData). JOBS sets the parallel build and test jobs (default: every core).
# The first report of either sanitizer fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
export CCACHE_BASEDIR="$ROOT"
JOBS="${JOBS:-$(nproc)}"

./scripts/install-deps.sh
if [ ! -f build-sanitize/build.ninja ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIC_SANITIZE=ON \
    -DTARVIC_BUILD_BENCH=OFF >/dev/null
fi
nice cmake --build build-sanitize -j "$JOBS"

# Every process a test starts (the game included) inherits these. Leaks inside libdbus, which
# SDL loads, are the library's own and are suppressed in lsan.supp.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# llvmpipe starts a render thread per core in every process otherwise.
export LP_NUM_THREADS=2

# Tests never touch the real user's folders, never raise a box and never need a sound card.
SANDBOX="$(mktemp -d /tmp/tarvic-sanitize.XXXXXX)"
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

# An X server of its own for the tests labelled "display"; the others draw offscreen.
exec 3<> "$SANDBOX/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do
  [ -s "$SANDBOX/displayfd" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$SANDBOX/displayfd")"

set +e
nice ctest --test-dir build-sanitize --output-on-failure -j "$JOBS" "$@" 2>&1 | tee "$SANDBOX/ctest.log"
ctest_status=${PIPESTATUS[0]}
set -e
echo
sed -n '/tests passed, .* tests failed out of/,$p' "$SANDBOX/ctest.log"
exit "$ctest_status"
