#!/usr/bin/env bash
# Installs what is missing, builds, runs every test through CTest while the fuzz targets build,
# then every fuzz target's regression run (its seeds and a fixed number of inputs from a fixed
# seed), side by side. The same commit gives the same verdict on every run; open-ended fuzzing is
# scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/build.sh

# Builds made after HOME moves (the fuzz targets) keep using the real compiler cache.
if command -v ccache >/dev/null; then
  CCACHE_DIR="$(ccache -k cache_dir)"
  export CCACHE_DIR
fi

. scripts/test-sandbox.sh

fuzzer=false
command -v clang++-14 >/dev/null &&
  [ -f "$(clang++-14 -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ] && fuzzer=true

# Many tests wait on a paced game or a server's timers and leave processors idle: the fuzz
# targets build in them, below the tests' priority. A failed build shows in the regression run.
# The build is a process group of its own, ended with the run when the run is interrupted: a
# background job does not hear the terminal's Ctrl-C.
if $fuzzer; then
  setsid nice -n 10 ./scripts/fuzz.sh --build >"$SANDBOX/fuzz-build.log" 2>&1 &
  fuzz_build=$!
  trap '[ -z "$fuzz_build" ] || kill -TERM -- "-$fuzz_build" 2>/dev/null; rm -rf "$SANDBOX"' EXIT
fi

set +e
ctest --test-dir build --output-on-failure -j "$(nproc)" 2>&1 | tee "$SANDBOX/ctest.log"
ctest_status=${PIPESTATUS[0]}
set -e

# The fuzz targets' regression run, where clang's fuzzer runtime is installed (about a minute
# on eight cores once the targets are built).
fuzz_status=0
if $fuzzer; then
  wait "$fuzz_build" || true
  fuzz_build=
  set +e
  ./scripts/fuzz.sh --regression 2>&1 | tee "$SANDBOX/fuzz.log"
  fuzz_status=${PIPESTATUS[0]}
  set -e
  fuzz_verdict="$(grep "^fuzz: .* targets passed, " "$SANDBOX/fuzz.log" | tail -n 1 || true)"
  [ -n "$fuzz_verdict" ] || fuzz_verdict="fuzz: the targets did not build or run (exit $fuzz_status)"
else
  fuzz_verdict="fuzz: skipped (clang-14 and libclang-rt-14-dev are not installed)"
fi

# The two verdicts close the run: ctest's, then the fuzz targets'.
echo
sed -n '/tests passed, .* tests failed out of/,$p' "$SANDBOX/ctest.log"
echo "$fuzz_verdict"
[ "$ctest_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]
