#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in fuzz-build/ and runs them side by side, FUZZ_JOBS at
# once (default: as many as there are cores; on a shared machine set it to the cores that are
# yours; it bounds the build's jobs too). Each target starts from the files of its format in
# content/ and from fuzz/seeds/NAME/, the inputs that once crashed or hung it and the edge cases
# it must reach. Three ways:
#
#   scripts/fuzz.sh [SECONDS]      explores: each target for SECONDS (default 60), its corpus
#                                  growing in fuzz-build/corpus/ from one run to the next
#   scripts/fuzz.sh --regression   checks: each target runs its seeds, then a fixed number of
#                                  inputs from a fixed random seed, starting from an empty corpus,
#                                  so the same commit gives the same verdict every time (test.sh)
#   scripts/fuzz.sh --build        only builds the targets (test.sh, beside the tests)
#
# Exits non-zero when a target crashes; the reproducer is left in fuzz-build/artifacts/. The last
# line counts the targets that passed and failed.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
# As in build.sh: a second checkout (a worktree) reuses the first one's objects.
export CCACHE_IGNOREOPTIONS="-fmacro-prefix-map=*" CCACHE_NOHASHDIR=1
MODE=explore
case "${1:-}" in
  --regression) MODE=regression && shift ;;
  --build) MODE=build && shift ;;
esac
SECONDS_EACH="${1:-60}"
[ "$SECONDS_EACH" -ge 10 ] || SECONDS_EACH=10
JOBS="${FUZZ_JOBS:-$(nproc)}"
[ "$JOBS" -ge 1 ] || JOBS=1
# The regression run's random seed: any fixed value, changed only on purpose.
REGRESSION_SEED=1

if [ ! -f fuzz-build/build.ninja ]; then
  cmake -S . -B fuzz-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DTARVIC_BUILD_FUZZ=ON -DTARVIC_BUILD_TESTS=OFF -DTARVIC_BUILD_BENCH=OFF >/dev/null
fi
cmake --build fuzz-build --target fuzz_targets -j "$JOBS" >/dev/null
[ "$MODE" = build ] && exit 0

mapfile -t TARGETS < <(find fuzz-build/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ ${#TARGETS[@]} -gt 0 ] || { echo "fuzz: no targets were built"; exit 1; }

# The inputs each target tries after its seeds in the regression run: about a quarter of a
# minute at its speed with eight targets at a time on eight cores, so the whole regression run
# takes about a minute there.
regression_runs() {
  case "$1" in
    fuzz_ghost_parse) echo 400000 ;;
    fuzz_track_file | fuzz_sound_file) echo 150000 ;;
    fuzz_level_sets) echo 100000 ;;
    fuzz_armature_file) echo 80000 ;;
    fuzz_physics_mesh | fuzz_sample_cache) echo 60000 ;;
    fuzz_bitmap_font | fuzz_ghost_file) echo 25000 ;;
    fuzz_mesh_files | fuzz_data_map | fuzz_bank_reader | fuzz_score_sets | fuzz_level_layer) echo 15000 ;;
    fuzz_save_data) echo 12000 ;;
    fuzz_triggers) echo 5000 ;;
    fuzz_music_stream | fuzz_level_car) echo 4000 ;;
    fuzz_render_data) echo 800 ;;
    *) echo 20000 ;;
  esac
}

# One target; its outcome goes to fuzz-build/logs/NAME.status and NAME.result.
run_target() {
  local target="$1" name corpus log runs rate list
  name="$(basename "$target")"
  local seeds=("$PWD/fuzz-build/seeds/$name")
  [ -d "fuzz/seeds/$name" ] && seeds+=("$PWD/fuzz/seeds/$name")
  local options=(-rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$PWD/fuzz-build/artifacts/$name-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="$PWD/fuzz/$name.dict")
  log="fuzz-build/logs/$name.log"
  local inputs=()
  if [ "$MODE" = regression ]; then
    # Absolute paths: a target may work in a folder of its own. The corpus starts empty and the
    # seeds are named in one sorted list: a folder's listing order differs between file systems,
    # and libFuzzer's exploration follows the order its inputs come in. A slow input fails only
    # past half a minute, so a busy machine does not change the verdict.
    corpus="$PWD/fuzz-build/regression/$name"
    list="$PWD/fuzz-build/regression/$name.seeds"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    # libFuzzer reads the list's last name up to the end of the file: no newline after it.
    find "${seeds[@]}" -type f | LC_ALL=C sort | paste -sd, - | tr -d '\n' >"$list"
    [ -s "$list" ] && options+=(-seed_inputs="@$list")
    options+=(-seed="$REGRESSION_SEED" -runs="$(regression_runs "$name")" -timeout=30 -reload=0)
    inputs=("$corpus")
  else
    corpus="$PWD/fuzz-build/corpus/$name"
    mkdir -p "$corpus"
    options+=(-max_total_time="$SECONDS_EACH" -timeout=10)
    inputs=("$corpus" "${seeds[@]}")
  fi
  # Without address randomisation: a target's coverage may follow where things lie in memory
  # (a hash of a pointer), and the regression run's exploration would then differ between runs.
  local launch=()
  [ "$MODE" = regression ] && setarch "$(uname -m)" -R true 2>/dev/null && launch=(setarch "$(uname -m)" -R)
  if "${launch[@]}" "$target" "${options[@]}" "${inputs[@]}" >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    rate="$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    if [ "$MODE" = regression ]; then
      echo "fuzz: $name ran its seeds and $runs inputs in all ($rate a second), no crash"
    else
      echo "fuzz: $name ran ${SECONDS_EACH} s, $runs inputs ($rate a second), no crash"
    fi >"fuzz-build/logs/$name.result"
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
    fuzz_chunk_file) find content -name '*.TzChunk' ;;
    # Every kind of data map the game reads.
    fuzz_data_map)
      find content \( -name '*.xml' -o -name '*.TzScoreSet' -o -name '*.Colors' -o -name '*.TzChunk' \) -size -64k ;;
    fuzz_level_layer | fuzz_render_data | fuzz_triggers | fuzz_level_car)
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
passed=0
failed=0
for target in "${TARGETS[@]}"; do
  name="$(basename "$target")"
  cat "fuzz-build/logs/$name.result" 2>/dev/null || echo "fuzz: $name left no result"
  if [ "$(cat "fuzz-build/logs/$name.status" 2>/dev/null)" = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed targets passed, $failed failed ($MODE)"
[ "$failed" -eq 0 ]
