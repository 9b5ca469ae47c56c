#!/usr/bin/env bash
# Builds the sample maker and writes the bundled sample cases of the
# program into samples/ (see samples/README.md):
#
#   samples/landslide/slope.mvx21        landslide case, with its run's
#   samples/landslide/slope/             result folder
#   samples/landslide/slope-tsunami.svt  landslide-tsunami case
#   samples/fault-tsunami/basin.svt      tsunami case
#
#   scripts/make-samples.sh [build-dir] [samples-dir]
#
# The build folder (default build/make-samples) is configured without the
# GUI and the tests when it does not exist yet. Only the files above are
# replaced; in the result folder only the files the landslide engine
# writes are removed before the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/make-samples}
samples=${2:-$root/samples}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMORVANE_GUI=OFF -DMORVANE_TESTS=OFF
fi
jobs=$(( $(nproc) > 4 ? 4 : $(nproc) ))
cmake --build "$build" --target morvane_make_samples -j"$jobs"
"$build/samples/maker/morvane_make_samples" "$samples"
