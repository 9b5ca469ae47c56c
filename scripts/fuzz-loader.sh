#!/usr/bin/env bash
# Fuzzes the QUILLA reader of QldLoader with libFuzzer for about a minute.
#   scripts/fuzz-loader.sh [seconds] [extra libFuzzer arguments...]
# Configures build/fuzz-loader with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, builds qld_fuzz and runs it over a seed corpus
# made from the loader's byte fixtures. Findings go to build/fuzz-loader/findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build/fuzz-loader
seconds=${1:-60}
shift || true

cmake -S "$root" -B "$dir" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON -DMORVANE_FUZZ=ON \
  -DMORVANE_GUI=OFF -DMORVANE_TESTS=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$dir" --target qld_fuzz -j "$(nproc)"

corpus=$dir/corpus
findings=$dir/findings
mkdir -p "$corpus" "$findings"
# Seeds: the smaller fixtures (every version, the wide-string files and the
# damaged ones).
find "$root/loader/testdata" -name '*.qdt*' -size -40k -exec cp {} "$corpus/" \;

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$dir/loader/qld_fuzz" "$corpus" -max_total_time="$seconds" -max_len=65536 \
  -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$findings/" -print_final_stats=1 "$@"
