#!/usr/bin/env bash
# Fuzzes the QUILLA reader of QldLoader with libFuzzer for about a minute.
#   scripts/fuzz-loader.sh [seconds] [extra libFuzzer arguments...]
# Builds qld_fuzz in build/fuzz (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; see scripts/fuzz-readers.sh) and runs it over
# a seed corpus made from the loader's byte fixtures. Findings go to
# build/fuzz/artifacts/qld_fuzz/.
set -euo pipefail
seconds=${1:-60}
shift || true
exec "$(dirname "$0")/fuzz-readers.sh" "$seconds" qld_fuzz -- "$@"
