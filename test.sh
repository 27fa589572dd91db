#!/usr/bin/env bash
# Installs what is missing, builds, runs every test through CTest, then the fuzz targets for a
# minute each, side by side.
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

set +e
ctest --test-dir build --output-on-failure -j "$(nproc)" 2>&1 | tee "$SANDBOX/ctest.log"
ctest_status=${PIPESTATUS[0]}
set -e

# The fuzz targets, half a minute each and side by side (the whole run stays under 20 minutes on
# eight cores), where clang's fuzzer runtime is installed.
fuzz_status=0
if command -v clang++-14 >/dev/null &&
  [ -f "$(clang++-14 -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]; then
  ./scripts/fuzz.sh 30 || fuzz_status=$?
else
  echo "fuzz: skipped (clang-14 and libclang-rt-14-dev are not installed)"
fi

# ctest's verdict closes the run; a fuzz failure adds its own line after it.
echo
sed -n '/tests passed, .* tests failed out of/,$p' "$SANDBOX/ctest.log"
if [ "$fuzz_status" -ne 0 ]; then
  echo "fuzz: 0 passed, 1 failed"
fi
[ "$ctest_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]
