#!/usr/bin/env bash
# Times tidemill on the gauss-hump sample with its classic bathymetry and
# with a netCDF-4 copy of it (nccopy -k nc4), which every netCDF result
# copies as its template, for about 30 and about 300 result files (a
# snapshot every 15 steps and every step), and prints the two times side
# by side. It also says whether the results of the two runs hold the same
# values under ncdump and the same bytes for the text files. A benchmark,
# not a test: nothing fails on its figures.
#
#   solver/bench/netcdf4_bench.sh [tidemill]
#
# tidemill defaults to build/release/solver/tidemill; nothing is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
solver=${1:-$root/build/release/solver/tidemill}
case "$solver" in /*) ;; *) solver="$(pwd)/$solver" ;; esac
if [ ! -x "$solver" ]; then
  echo "tidemill is not built: $solver" >&2
  exit 2
fi
sample=$root/samples/tsunami/gauss-hump
work=$(mktemp -d "${TMPDIR:-/tmp}/netcdf4-bench-XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# Runs the case folder $1 and prints its wall time in seconds.
run_case() {
  local start end
  start=$(date +%s.%N)
  if ! (cd "$1" && "$solver" < /dev/null > console.txt); then
    echo "tidemill failed in $1:" >&2
    tail -5 "$1/console.txt" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }'
}

# Compares the results of two case folders: values under ncdump for the
# netCDF files, bytes for the others.
same_results() {
  local f name
  for f in "$1"/Output/*; do
    name=$(basename "$f")
    if [ "${name##*.}" = nc ]; then
      cmp -s <(ncdump "$f") <(ncdump "$2/Output/$name") || return 1
    else
      cmp -s "$f" "$2/Output/$name" || return 1
    fi
  done
  [ "$(ls "$1/Output" | wc -l)" = "$(ls "$2/Output" | wc -l)" ]
}

printf '%-16s %12s %12s %12s  %s\n' "snapshot every" "result files" "classic (s)" "netCDF-4 (s)" "results"
for interval in 15 1; do
  for kind in classic nc4; do
    dir=$work/$kind-$interval
    mkdir -p "$dir"
    cp -R "$sample"/. "$dir"/
    rm -rf -- "$dir/Output" && mkdir "$dir/Output"
    if [ "$kind" = nc4 ]; then
      nccopy -k nc4 "$sample/Input/Geometry.nc" "$dir/Input/Geometry.nc"
    fi
    sed -i "s/^\(Snapshots (Time step;interval,start,end) *\)[0-9][0-9]*,/\1$interval,/" \
      "$dir/Cntrl/case.cnt"
  done
  classic=$(run_case "$work/classic-$interval")
  nc4=$(run_case "$work/nc4-$interval")
  files=$(ls "$work/nc4-$interval/Output" | grep -c '\.nc$')
  if same_results "$work/classic-$interval" "$work/nc4-$interval"; then same=identical; else same=DIFFERENT; fi
  printf '%-16s %12s %12s %12s  %s\n' "$interval steps" "$files" "$classic" "$nc4" "$same"
done
