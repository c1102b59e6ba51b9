#!/usr/bin/env bash
# Measures each test alone (one at a time) in a built tree and writes what each took to
# cmake/TestTimes.cmake, from which every test's time limit follows (cmake/Module.cmake).
# Run it on a machine doing nothing else, after a test got slower or was added.
#   scripts/test-times.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# No test's own limit cuts the measure short.
(cd "$BUILD" && QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest -j1 --timeout 3600 | tee "$log") || true
if grep -qE '\*\*\*(Failed|Timeout)|Not Run' "$log"; then
  echo "a test failed or did not run: its time would not be its need" >&2
  exit 1
fi
{
  echo "# Each test's time alone in seconds, rounded up: ctest -j1 in a RelWithDebInfo build"
  echo "# (scripts/test-times.sh). Its limit follows from it (cmake/Module.cmake)."
  echo "macro(orvex_test_time name seconds)"
  echo "  set(ORVEX_TEST_TIME_\${name} \${seconds})"
  echo "endmacro()"
  echo
  # "  12/208 Test  #12: platform_com ...............   Passed    3.41 sec"
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9]+\.[0-9]+) sec$/\1 \2/p' "$log" | sort |
    awk '{ s = int($2); if (s < $2) s++; if (s < 1) s = 1; printf "orvex_test_time(%s %d)\n", $1, s }'
} > cmake/TestTimes.cmake
echo "cmake/TestTimes.cmake: $(grep -c '^orvex_test_time' cmake/TestTimes.cmake) tests"
