#!/usr/bin/env bash
# Runs one of the bundled tidemill samples with the built solver.
#
#   scripts/run-tidemill-sample.sh <sample> [tidemill]
#
# <sample> is a folder name under samples/tsunami (fault-basin, gauss-hump)
# or a path to a case folder. The case is copied into a fresh folder
# build/samples/<name> and tidemill (default build/release/solver/tidemill)
# runs there with standard input from /dev/null. Nothing is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 <sample> [tidemill]" >&2
  echo "samples:" $(ls "$root/samples/tsunami" | grep -v '\.py$') >&2
  exit 2
fi
sample=$1
if [ -d "$root/samples/tsunami/$sample" ]; then
  source_dir="$root/samples/tsunami/$sample"
elif [ -d "$sample" ]; then
  source_dir=$(cd "$sample" && pwd)
else
  echo "no such sample: $sample" >&2
  exit 2
fi
solver=${2:-$root/build/release/solver/tidemill}
case "$solver" in /*) ;; *) solver="$(pwd)/$solver" ;; esac
if [ ! -x "$solver" ]; then
  echo "tidemill is not built: $solver (build it first, e.g. scripts/build.sh)" >&2
  exit 2
fi
name=$(basename "$source_dir")
out="$root/build/samples/$name"
# Only the folder this script made before is replaced.
case "$out" in
  "$root"/build/samples/?*) rm -rf -- "$out" ;;
  *) echo "refusing to clear $out" >&2; exit 2 ;;
esac
mkdir -p "$out"
cp -R "$source_dir"/. "$out"/
status=0
(cd "$out" && "$solver" < /dev/null) || status=$?
echo
echo "tidemill exit status: $status"
echo "case folder:   $out"
echo "results:       $out/Output"
echo "log:           $out/log.txt"
exit "$status"
