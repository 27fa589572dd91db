#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/,
# then runs the tests there through CTest in the sandbox test.sh sets up. Arguments go to ctest
# (e.g. -R PlayerData). JOBS sets the parallel build and test jobs (default: every core).
# The first report of either sanitizer fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
export CCACHE_BASEDIR="$ROOT"
# As in build.sh: a second checkout (a worktree) reuses the first one's objects.
export CCACHE_IGNOREOPTIONS="-fmacro-prefix-map=*" CCACHE_NOHASHDIR=1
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
# Freed memory waits in AddressSanitizer's quarantine (256 MB) before it is reused, and counts as
# the process's: the tests that bound a game's memory start it with these options instead
# (tests/game/BoundedQuarantine.h), the rest keep the whole quarantine.
export TARVIC_BOUNDED_ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=1"
# llvmpipe starts a render thread per core in every process otherwise.
export LP_NUM_THREADS=2

. scripts/test-sandbox.sh

set +e
nice ctest --test-dir build-sanitize --output-on-failure -j "$JOBS" "$@" 2>&1 | tee "$SANDBOX/ctest.log"
ctest_status=${PIPESTATUS[0]}
set -e
echo
sed -n '/tests passed, .* tests failed out of/,$p' "$SANDBOX/ctest.log"
exit "$ctest_status"
