#!/usr/bin/env bash
# Builds with clang 14 under a sanitizer in a build folder of its own and runs the tests:
#   scripts/sanitize.sh asan   every test under the address and undefined-behaviour sanitizers
#   scripts/sanitize.sh tsan   the multichannel control's and the instrument's tests under
#                              the thread sanitizer
# Library noise is classified in sanitize/*.supp; any other report fails the run.
# JOBS (default 3) sets the build and test parallelism; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
kind=${1:-asan}
[ $# -gt 0 ] && shift
jobs=${JOBS:-3}

case "$kind" in
  asan)
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    tests=()
    targets=(all)
    ;;
  tsan)
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    # dravon: the instrument over real channels on the port bus.
    tests=(-R '^(controls_multiascan|controls_multiascan_design|instrument|dravon)$')
    targets=(controls_multiascan_tests controls_multiascan_design_tests instrument_tests dravon_tests)
    ;;
  *)
    echo "usage: scripts/sanitize.sh [asan|tsan] [ctest arguments...]" >&2
    exit 2
    ;;
esac

if ! command -v clang++-14 >/dev/null; then
  echo "scripts/sanitize.sh needs clang 14: apt-get install clang-14" >&2
  exit 2
fi

link="$flags"
if [ "$kind" = asan ]; then
  # The deliverables link with --no-undefined, so they take the sanitizer's runtime as a
  # shared library as the programs do; the rpath finds it without LD_LIBRARY_PATH. (The
  # thread sanitizer's shared runtime starts too late for the libraries Qt loads, and
  # its run builds no deliverable.)
  link="$flags -shared-libsan -Wl,-rpath,$(clang++-14 -print-runtime-dir)"
fi
build="$root/build-$kind"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" \
  -DCMAKE_SHARED_LINKER_FLAGS="$link" \
  -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

supp="$root/sanitize"
export ASAN_OPTIONS="suppressions=$supp/asan.supp:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$supp/tsan.supp:second_deadlock_stack=1:halt_on_error=0:exitcode=66"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The thread sanitizer of clang 14 cannot map its shadow memory beside a fully randomised
# address space on newer kernels; without address randomisation it always can.
run=()
if [ "$kind" = tsan ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
cd "$build"
"${run[@]}" ctest --output-on-failure -j"$jobs" "${tests[@]}" "$@"
