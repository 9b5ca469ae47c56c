#!/usr/bin/env bash
# Runs the libFuzzer target of every reader of outside files: the main data
# file (.svt), the QUILLA files of QldLoader, the grid file (.dmd), the
# exchange file (.mvr), the control-point and mesh text files, the XML
# settings store, and tidemill's option, control, case (input-file list and
# initial-condition file), text grid, netCDF grid and series readers;
# Pellwick's answer, local version file and Pellwick.ini; the readers of
# tidemill's results, of a landslide run's result folder (playback), of the
# DEM tool's point files and of the recent-file list.
#
#   scripts/fuzz-readers.sh [--build] [budget] [target...] [-- libFuzzer arguments...]
#
# The targets share a budget of processor time (default 420 seconds): the
# data file and QUILLA readers take two shares each, every other target one
# share, and no target runs for less than 20 seconds. They run as many at
# once as there are processors, the longest first, so that eight processors
# take about a minute and two about three and a half minutes. A new reader
# is one more name in the lists below (and its seeds in corpus()).
# Given targets, only those run and share the budget (scripts/fuzz-document.sh
# and scripts/fuzz-loader.sh run one each); --build builds them and stops.
#
# The targets are built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz (MORVANE_FUZZ_BUILD names
# another). Exits non-zero when a target finds a fault; its reproducer is
# left in <build>/artifacts/<target>/ and its log beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_FUZZ_BUILD:-$root/build/fuzz}
build_only=0
if [ "${1:-}" = --build ]; then build_only=1; shift; fi
budget=${1:-420}
shift || true
lanes=$(nproc)
shortest=20

document_targets="grid_file exchange_file text3d settings"
solver_targets="option control case grid netcdf series"
# The readers of the richest formats, with two shares of the budget.
double_targets="document_fuzz qld_fuzz"
reader_targets="pellwick_answer pellwick_local pellwick_ini tsunami_result landslide_playback dem_points recent_files"

targets=()
extra=()
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then shift; extra=("$@"); break; fi
  targets+=("$1")
  shift
done
if [ ${#targets[@]} -eq 0 ]; then
  for t in $double_targets; do targets+=("$t"); done
  for t in $document_targets; do targets+=("${t}_fuzz"); done
  for t in $solver_targets; do targets+=("tidemill_${t}_fuzz"); done
  for t in $reader_targets; do targets+=("${t}_fuzz"); done
fi

# Line tables are all that a report needs; each folder's files are compiled
# eight at a time, as in the test builds.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_FUZZ=ON -DMORVANE_GUI=OFF -DMORVANE_TESTS=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
ninja -C "$build" "${targets[@]}"
[ "$build_only" = 0 ] || exit 0

# Seed corpora: the committed fixtures and samples of each format.
seeds=$root/document/fuzz/seeds
samples=$root/samples/tsunami
case=$root/solver/fuzz/case
corpus() {  # target -> seed files
  case $1 in
    document_fuzz) echo "$root"/document/testdata/*.svt ;;
    # The smaller QUILLA fixtures: every version, the wide-string files and
    # the damaged ones.
    qld_fuzz) find "$root/loader/testdata" -name '*.qdt*' -size -40k ;;
    grid_file_fuzz) echo "$seeds"/*.dmd ;;
    exchange_file_fuzz) echo "$root"/document/testdata/*.mvr ;;
    text3d_fuzz) echo "$seeds"/points.txt "$seeds"/mesh.csv ;;
    settings_fuzz) echo "$seeds"/settings.sxm ;;
    tidemill_option_fuzz) echo "$case"/Cntrl/options.opt "$samples"/*/Cntrl/options.opt ;;
    tidemill_control_fuzz) echo "$case"/Cntrl/case.cnt "$samples"/*/Cntrl/case.cnt ;;
    tidemill_case_fuzz) echo "$case"/Cntrl/faults.int "$root"/solver/fuzz/seeds/faults.int "$samples"/*/Cntrl/faults.int ;;
    tidemill_grid_fuzz) echo "$root"/solver/fuzz/seeds/grid_*.dat ;;
    tidemill_netcdf_fuzz) echo "$samples"/gauss-hump/Input/Geometry.nc ;;
    tidemill_series_fuzz) echo "$root"/solver/fuzz/seeds/series.txt ;;
    pellwick_answer_fuzz) echo "$root"/updater/fuzz/seeds/answer.json ;;
    pellwick_local_fuzz) echo "$root"/updater/fuzz/seeds/current_version.txt ;;
    pellwick_ini_fuzz) echo "$root"/updater/fuzz/seeds/Pellwick.ini ;;
    tsunami_result_fuzz) echo "$root"/tsunami/fuzz/seeds/* ;;
    landslide_playback_fuzz) echo "$root"/engine/fuzz/seeds/* ;;
    dem_points_fuzz) echo "$root"/dialogs/terrain/fuzz/seeds/* "$seeds"/points.txt ;;
    recent_files_fuzz) echo "$root"/shell/fuzz/seeds/* ;;
  esac
}
binary() {
  case $1 in
    tidemill_*) echo "$build/solver/fuzz/$1" ;;
    qld_fuzz) echo "$build/loader/$1" ;;
    pellwick_*) echo "$build/updater/$1" ;;
    tsunami_result_fuzz) echo "$build/tsunami/$1" ;;
    landslide_playback_fuzz) echo "$build/engine/$1" ;;
    dem_points_fuzz) echo "$build/dialogs/terrain/$1" ;;
    recent_files_fuzz) echo "$build/shell/$1" ;;
    *) echo "$build/document/$1" ;;
  esac
}
shares() {  # target -> its shares of the budget
  case " $double_targets " in
    *" $1 "*) echo 2 ;;
    *) echo 1 ;;
  esac
}

# Seconds per target: the budget split by shares, at least $shortest.
total_shares=0
for t in "${targets[@]}"; do total_shares=$(( total_shares + $(shares "$t") )); done
declare -A seconds
for t in "${targets[@]}"; do
  s=$(( budget * $(shares "$t") / total_shares ))
  seconds[$t]=$(( s > shortest ? s : shortest ))
done
# The longest first, so that the short ones fill the lanes at the end.
mapfile -t order < <(for t in "${targets[@]}"; do echo "${seconds[$t]} $t"; done | sort -s -k1,1nr | cut -d' ' -f2)

# Each target writes its inputs to scratch files, on a memory file system
# where there is one: rewriting a file on a disk file system sends it to
# the disk on every input, which makes the quick readers ten times slower.
scratch=$build/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/morvane-fuzz-XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
fi

export XDG_DATA_HOME="$build/home/data" XDG_CACHE_HOME="$build/home/cache" \
  XDG_CONFIG_HOME="$build/home/config"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export OMP_WAIT_POLICY=passive

run() {  # target: runs it, its log in <build>/artifacts/<target>/log.txt
  local t=$1 dir=$build/artifacts/$1
  rm -rf "$dir" "$build/corpus/$t" "$scratch/$t"
  mkdir -p "$dir" "$build/corpus/$t" "$scratch/$t"
  local k=0 f
  for f in $(corpus "$t"); do
    k=$((k + 1))
    cp "$f" "$build/corpus/$t/$k-$(basename "$f")"
  done
  local asan=detect_leaks=1:allocator_may_return_null=1
  case $t in
    # The data file reader must not ask for absurd amounts of memory at
    # all: a request the allocator refuses is a finding.
    document_fuzz) asan=detect_leaks=1 ;;
    # The netCDF library sizes its tables from the header's counts before it
    # reads them; tidemill refuses a classic header that counts more than
    # the file holds. Whatever else asks the library for that much memory
    # fails as on a smaller machine.
    tidemill_netcdf_fuzz) asan=$asan:max_allocation_size_mb=512 ;;
  esac
  ASAN_OPTIONS=$asan TMPDIR="$scratch/$t" "$(binary "$t")" "$build/corpus/$t" \
    -max_total_time="${seconds[$t]}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
    -artifact_prefix="$dir/" -print_final_stats=1 ${extra[@]+"${extra[@]}"} >"$dir/log.txt" 2>&1
}

echo "fuzzing ${#order[@]} targets, $budget s of processor time, $lanes at once"
failed=()
pids=()
names=()
for t in "${order[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$lanes" ]; do wait -n || true; done
  run "$t" &
  pids+=($!)
  names+=("$t")
done
for k in "${!pids[@]}"; do
  t=${names[$k]}
  if wait "${pids[$k]}"; then
    echo "$t: ${seconds[$t]} s, $(grep -m1 -E 'stat::number_of_executed_units' "$build/artifacts/$t/log.txt" | awk '{print $2}') runs, no finding"
  else
    failed+=("$t")
    echo "$t: FINDING (log and reproducer in $build/artifacts/$t/)"
    tail -n 40 "$build/artifacts/$t/log.txt"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz-readers: findings in ${failed[*]}"; exit 1; }
