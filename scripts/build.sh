#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/: optimised, with debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
# The prefix map and the build folder name the checkout, but the code made does not depend on
# them: left out of the hash, a second checkout (a worktree) reuses the first one's objects,
# whose debug information then names the first checkout's build folder.
export CCACHE_IGNOREOPTIONS="-fmacro-prefix-map=*" CCACHE_NOHASHDIR=1
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build
