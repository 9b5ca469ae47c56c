#!/bin/sh
# Builds the libFuzzer target of the main data file reader with clang in
# build/fuzz and runs it for a while (default 60 seconds) over the
# committed data-file fixtures as seed corpus.
#
#   scripts/fuzz-document.sh [seconds]
#
# Exits non-zero when the fuzzer finds a crash; the reproducer is left in
# build/fuzz/artifacts/.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build/fuzz"
SECONDS_TO_RUN=${1:-60}

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_FUZZ=ON -DMORVANE_GUI=OFF -DMORVANE_TESTS=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
ninja -C "$BUILD" document_fuzz

CORPUS="$BUILD/corpus"
mkdir -p "$CORPUS" "$BUILD/artifacts"
cp "$ROOT"/document/testdata/*.svt "$CORPUS"/
export XDG_DATA_HOME="$BUILD/home/data" XDG_CACHE_HOME="$BUILD/home/cache" \
  XDG_CONFIG_HOME="$BUILD/home/config"
"$BUILD/document/document_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
  -artifact_prefix="$BUILD/artifacts/" "$CORPUS"
