#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in fuzz-build/ and runs each for a bounded time,
# seeded from the files of its format in content/ (and fuzz/seeds/NAME/). Usage:
# scripts/fuzz.sh [seconds per target, default 60]. The targets run side by side, each for the
# whole time: FUZZ_JOBS of them at once (default: as many as there are cores), so with
# FUZZ_JOBS=4 a run takes SECONDS for every four targets.
# On a shared machine set FUZZ_JOBS to the cores that are yours; it bounds the build's jobs too.
# Exits non-zero when a target crashes; the reproducer is left in fuzz-build/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
# As in build.sh: a second checkout (a worktree) reuses the first one's objects.
export CCACHE_IGNOREOPTIONS="-fmacro-prefix-map=*" CCACHE_NOHASHDIR=1
SECONDS_EACH="${1:-60}"
[ "$SECONDS_EACH" -ge 10 ] || SECONDS_EACH=10
JOBS="${FUZZ_JOBS:-$(nproc)}"
[ "$JOBS" -ge 1 ] || JOBS=1

if [ ! -f fuzz-build/build.ninja ]; then
  cmake -S . -B fuzz-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DTARVIC_BUILD_FUZZ=ON -DTARVIC_BUILD_TESTS=OFF -DTARVIC_BUILD_BENCH=OFF >/dev/null
fi
cmake --build fuzz-build --target fuzz_targets -j "$JOBS" >/dev/null

mapfile -t TARGETS < <(find fuzz-build/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ ${#TARGETS[@]} -gt 0 ] || { echo "fuzz: no targets were built"; exit 1; }

# One target; its outcome goes to fuzz-build/logs/NAME.status and NAME.result.
run_target() {
  local target="$1" name corpus log runs rate
  name="$(basename "$target")"
  # Absolute paths: a target may work in a folder of its own.
  corpus="$PWD/fuzz-build/corpus/$name"
  mkdir -p "$corpus"
  local seeds=("$PWD/fuzz-build/seeds/$name")
  [ -d "fuzz/seeds/$name" ] && seeds+=("$PWD/fuzz/seeds/$name")
  local options=(-max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$PWD/fuzz-build/artifacts/$name-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="$PWD/fuzz/$name.dict")
  log="fuzz-build/logs/$name.log"
  if "$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    rate="$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    echo "fuzz: $name ran ${SECONDS_EACH} s, $runs inputs ($rate a second), no crash" >"fuzz-build/logs/$name.result"
    echo 0 >"fuzz-build/logs/$name.status"
  else
    { echo "fuzz: $name FAILED; the end of its log ($log):"; tail -n 40 "$log"; } >"fuzz-build/logs/$name.result"
    echo 1 >"fuzz-build/logs/$name.status"
  fi
}

# Each target starts from the shipped files of its own format. Files of other formats would
# only be refused, and the largest of them would set how long every mutated input is: a parser
# fed megabyte sound files runs a hundred inputs a second instead of thousands.
seed_files() {
  case "$1" in
    fuzz_armature_file) find content content-src -name '*.arm' ;;
    fuzz_bank_reader) find content -name '*.bnk' ;;
    fuzz_bitmap_font) find content -name '*.fnt' ;;
    fuzz_data_map | fuzz_level_layer | fuzz_render_data | fuzz_triggers | fuzz_level_car)
      find content -name '*.xml' -size -64k ;;
    fuzz_level_sets) find content/LevelSets -name '*.xml' ;;
    fuzz_mesh_files) find content content-src \( -name '*.msh' -o -name '*.mdl' -o -name '*.obj' \) -size -64k ;;
    fuzz_physics_mesh) find content -name '*.pmsh' -size -64k ;;
    fuzz_score_sets) find content -name '*.TzScoreSet' ;;
    fuzz_track_file) find content -name '*.trk' ;;
    # The sound targets decode what they are given: the smallest shipped sounds are enough.
    fuzz_music_stream | fuzz_sample_cache | fuzz_sound_file)
      find content -name '*.wav' -size -16k | sort | head -n 8 ;;
  esac
}

mkdir -p fuzz-build/artifacts fuzz-build/logs
for target in "${TARGETS[@]}"; do
  name="$(basename "$target")"
  rm -rf "fuzz-build/seeds/$name"
  mkdir -p "fuzz-build/seeds/$name"
  seed_files "$name" | while read -r file; do
    [ -f "$file" ] || continue
    cp "$file" "fuzz-build/seeds/$name/$(echo "$file" | tr '/' '_')"
  done
done
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n || true
  done
  rm -f "fuzz-build/logs/$(basename "$target").status"
  run_target "$target" &
done
wait || true

# The outcomes in target order.
status=0
for target in "${TARGETS[@]}"; do
  name="$(basename "$target")"
  cat "fuzz-build/logs/$name.result" 2>/dev/null || echo "fuzz: $name left no result"
  [ "$(cat "fuzz-build/logs/$name.status" 2>/dev/null)" = 0 ] || status=1
done
exit $status
