#!/usr/bin/env bash
# The whole test suite, from a fresh machine: installs what is needed,
# builds, runs every test (those that need a window under Xvfb), then builds
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests that need no display (without the wx parts), and fuzzes every reader
# of outside files (scripts/fuzz-readers.sh).
#
# Each stage ends with its wall time and the processor time it used; a
# summary of all stages closes the run (also when a stage fails).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Several programs run at once here: OpenMP threads that wait sleep rather
# than spin for processors that other programs hold.
export OMP_WAIT_POLICY=PASSIVE

# --- stage timing ---------------------------------------------------------
stage_lines=()
stage_name=""
cpu_ticks() {  # processor time of this script's finished children, in ticks
  local s
  s=$(</proc/$$/stat)
  s=${s##*) }
  # shellcheck disable=SC2086
  set -- $s
  echo $(( ${14} + ${15} ))
}
clock_ticks=$(getconf CLK_TCK)
duration() {  # seconds -> "12m05s"
  printf '%dm%02ds' $(( $1 / 60 )) $(( $1 % 60 ))
}
stage_end() {
  [ -n "$stage_name" ] || return 0
  local wall=$(( $(date +%s) - stage_start ))
  local cpu=$(( ($(cpu_ticks) - stage_cpu) / clock_ticks ))
  local line
  line=$(printf '%-28s %9s wall %9s cpu' "$stage_name" "$(duration "$wall")" "$(duration "$cpu")")
  echo "== $line"
  stage_lines+=("$line")
  stage_name=""
}
stage() {  # stage <name>: ends the running stage and starts the next
  stage_end
  stage_name=$1
  stage_start=$(date +%s)
  stage_cpu=$(cpu_ticks)
  echo "== $stage_name"
}
run_start=$(date +%s)
summary() {
  local rc=$?
  stage_end
  echo "== time per stage ($jobs processors)"
  local line
  for line in "${stage_lines[@]}"; do echo "   $line"; done
  echo "   $(printf '%-28s %9s wall' total "$(duration $(( $(date +%s) - run_start )))")"
  return $rc
}
trap summary EXIT

# --- stages ---------------------------------------------------------------
stage setup
"$root/scripts/setup.sh"

# Both builds compile each target's files in batches of eight, as every
# build of the project does (CMakeLists.txt): one compiler run parses the
# common headers and makes the common template code once for the batch.

stage build
# The test build carries no debug information: the same optimisation and
# code as the default RelWithDebInfo build, without the time that writing
# and linking the debug sections takes.
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"

stage tests
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$root/build/release" -j "$jobs" -LE display --output-on-failure --timeout 600

stage "display tests"
# The tests that open windows share one virtual display and read pixels back
# from it: they run one at a time.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$root/build/release" -j 1 -L display --output-on-failure --timeout 600

if [ "${MORVANE_SKIP_SANITIZERS:-0}" != "1" ]; then
  stage "sanitizer build"
  # The windows are tested in the first build; the sanitizer build leaves the
  # wx parts out (their rules, which hold the logic, are still built and
  # tested), and with them the display tests, the benchmarks and the sample
  # maker.
  # -Og: the checks are the same, and the tests run several times faster
  # than at -O0; line tables are all that the reports need.
  "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON \
    -DMORVANE_GUI=OFF -DCMAKE_C_FLAGS_DEBUG="-g1 -Og" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -Og"
  stage "sanitizer tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build/asan" -j "$jobs" -LE display --output-on-failure --timeout 900
  stage "sanitizer window test"
  # One display test runs under the sanitizers too: every window closed
  # with typed text pending, where a grid, a table or a model used after
  # its window went shows only as a read of freed memory. A build of its
  # own with the wx parts builds that test's program and nothing else.
  # Leaks are the leak-check program's business (scripts/lsan-desktop.supp).
  cmake -S "$root" -B "$root/build/asan-gui" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON \
    -DCMAKE_C_FLAGS_DEBUG="-g1 -Og" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -Og" >/dev/null
  cmake --build "$root/build/asan-gui" -j "$jobs" --target ClosingWithPendingText
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$root/build/asan-gui" -R '^ClosingWithPendingText$' --output-on-failure --timeout 900
fi
if [ "${MORVANE_SKIP_FUZZ:-0}" != "1" ]; then
  # Each reader of outside files has a libFuzzer target (clang build,
  # AddressSanitizer and UndefinedBehaviorSanitizer); they share a fixed
  # amount of processor time, as many at once as there are processors.
  stage "fuzz build"
  "$root/scripts/fuzz-readers.sh" --build
  stage fuzz
  "$root/scripts/fuzz-readers.sh" "${MORVANE_FUZZ_BUDGET:-420}"
fi
stage_end
echo "== all tests passed"
