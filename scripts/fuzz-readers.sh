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
# The targets share a budget of processor time (default 420 seconds): each
# takes its shares of it (the data file and QUILLA readers two, every other
# target one), and no target runs for less than 20 seconds. They run as many
# at once as there are processors, the longest first, so that eight
# processors take about a minute and two about three and a half minutes.
# The targets, their programs, seeds, shares and ASAN_OPTIONS come from
# <build>/fuzz-targets.txt, which CMake writes from the morvane_fuzz_target()
# entries (cmake/MorvaneTargets.cmake): a new reader is one such entry.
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

targets=()
extra=()
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then shift; extra=("$@"); break; fi
  targets+=("$1")
  shift
done

# Line tables are all that a report needs.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_FUZZ=ON -DMORVANE_GUI=OFF -DMORVANE_TESTS=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null

# Each line of the list: name, program, shares, ASAN_OPTIONS, seed files
# (tab-separated).
declare -A program shares asan_options seedlist
known=()
while IFS= read -r line; do
  [ -n "$line" ] || continue
  IFS=$'\t' read -r -a field <<<"$line"
  t=${field[0]}
  known+=("$t")
  program[$t]=${field[1]}
  shares[$t]=${field[2]}
  asan_options[$t]=${field[3]}
  seedlist[$t]=$(printf '%s\n' "${field[@]:4}")
done <"$build/fuzz-targets.txt"
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${known[@]}")
fi
for t in "${targets[@]}"; do
  [ -n "${program[$t]:-}" ] || { echo "fuzz-readers: no fuzz target $t (known: ${known[*]})" >&2; exit 2; }
done
ninja -C "$build" "${targets[@]}"
[ "$build_only" = 0 ] || exit 0

# Seconds per target: the budget split by shares, at least $shortest.
total_shares=0
for t in "${targets[@]}"; do total_shares=$(( total_shares + shares[$t] )); done
declare -A seconds
for t in "${targets[@]}"; do
  s=$(( budget * shares[$t] / total_shares ))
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
  while IFS= read -r f; do
    k=$((k + 1))
    cp "$f" "$build/corpus/$t/$k-$(basename "$f")"
  done <<<"${seedlist[$t]}"
  # The quarantine keeps the last 16 MB of freed memory unused, more than
  # any one input frees, so that a use after free within an input is still
  # caught; the default 256 MB made every input's allocations land on
  # memory not touched for a long while, and the page faults and cache
  # misses took most of the time of the readers that allocate much.
  local asan=quarantine_size_mb=16:${asan_options[$t]}
  ASAN_OPTIONS=$asan TMPDIR="$scratch/$t" "${program[$t]}" "$build/corpus/$t" \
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
    log=$build/artifacts/$t/log.txt
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    rate=$(grep -m1 'stat::average_exec_per_sec' "$log" | awk '{print $2}')
    echo "$t: ${seconds[$t]} s, $runs runs ($rate a second), no finding"
  else
    failed+=("$t")
    echo "$t: FINDING (log and reproducer in $build/artifacts/$t/)"
    tail -n 40 "$build/artifacts/$t/log.txt"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz-readers: findings in ${failed[*]}"; exit 1; }
