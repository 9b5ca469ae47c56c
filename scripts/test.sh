#!/usr/bin/env bash
# The whole test suite, from a fresh machine: installs what is needed,
# builds, runs every test (those that need a window under Xvfb), then builds
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests that need no display (without the wx parts), and runs each fuzz
# target for about a minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh"

echo "== build"
"$root/scripts/build.sh" "$root/build/release"
echo "== tests"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$root/build/release" -j "$jobs" -LE display --output-on-failure --timeout 600
# The tests that open windows share one virtual display and read pixels back
# from it: they run one at a time.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$root/build/release" -j 1 -L display --output-on-failure --timeout 600

if [ "${MORVANE_SKIP_SANITIZERS:-0}" != "1" ]; then
  echo "== sanitizer build"
  # The windows are tested in the first build; the sanitizer build leaves the
  # wx parts out (their rules, which hold the logic, are still built and tested).
  "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON \
    -DMORVANE_GUI=OFF
  echo "== sanitizer tests (no display)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build/asan" -j "$jobs" -LE display --output-on-failure --timeout 900
fi
if [ "${MORVANE_SKIP_FUZZ:-0}" != "1" ]; then
  # Each reader of outside files has a libFuzzer target (clang builds,
  # AddressSanitizer and UndefinedBehaviorSanitizer): a minute each for the
  # data file and QUILLA readers, half a minute each for those of
  # fuzz-readers.sh, run as many at once as there are cores.
  for fuzz in "$root"/scripts/fuzz-*.sh; do
    [ -x "$fuzz" ] || continue
    echo "== $(basename "$fuzz" .sh)"
    "$fuzz" "${MORVANE_FUZZ_SECONDS:-60}"
  done
fi
echo "== all tests passed"
