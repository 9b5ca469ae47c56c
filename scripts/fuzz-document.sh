#!/bin/sh
# Builds the libFuzzer target of the main data file reader with clang in
# build/fuzz and runs it for a while (default 60 seconds) over the
# committed data-file fixtures as seed corpus (see scripts/fuzz-readers.sh).
#
#   scripts/fuzz-document.sh [seconds]
#
# Exits non-zero when the fuzzer finds a crash; the reproducer is left in
# build/fuzz/artifacts/document_fuzz/.
exec "$(dirname "$0")/fuzz-readers.sh" "${1:-60}" document_fuzz
