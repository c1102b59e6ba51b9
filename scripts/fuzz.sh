#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and undefined-behaviour
# sanitizers (in build-fuzz) and runs each for SECONDS (default 600) over a working copy
# of its seed corpus, at most FUZZ_PARALLEL (default 4) at once.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     # targets: the folders of fuzz/corpus
# Logs, new inputs and crash reproducers go to build-fuzz/{logs,corpus,artifacts}/TARGET.
# FUZZ_FORK=N runs each target as N workers in libFuzzer's fork mode, going on past a
# finding so that one run collects them all; FUZZ_FLAGS adds libFuzzer flags.
#   FUZZ_FORK=2 bash scripts/fuzz.sh 3600 host          # an hour of the host target
# Ends non-zero when a target found a crash, a leak, undefined behaviour or a hang.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=600
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  SECONDS_EACH=$1
  shift
fi
if [[ $# -gt 0 ]]; then
  TARGETS=("$@")
else
  # A folder NAME-pending holds reproducers of faults not mended yet: no target of its own.
  mapfile -t TARGETS < <(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d ! -name '*-pending' -printf '%f\n' | sort)
fi
for t in "${TARGETS[@]}"; do
  [[ -d fuzz/corpus/$t ]] || { echo "fuzz.sh: no target $t (no fuzz/corpus/$t)" >&2; exit 2; }
done

BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
PARALLEL=${FUZZ_PARALLEL:-4}
CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEX_FUZZ=ON -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"${FUZZ_JOBS:-4}" --target "${TARGETS[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
# The targets take the sanitizers' runtime as a shared library (the deliverables need it
# so), and libFuzzer's own libraries come before it: it is loaded first.
export LD_PRELOAD="$("${CXX:-clang++-14}" -print-runtime-dir)/libclang_rt.asan-x86_64.so"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
mkdir -p "$BUILD/logs" "$BUILD/corpus" "$BUILD/artifacts"

run_one() {
  local t=$1
  mkdir -p "$BUILD/corpus/$t" "$BUILD/artifacts/$t"
  local fork=() started="$BUILD/artifacts/$t/.started"
  touch "$started"
  [[ -n ${FUZZ_FORK:-} ]] && fork=(-fork="$FUZZ_FORK" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  # The host target runs without libFuzzer's leak check after each input: Qt keeps caches
  # across inputs, so every input ends with more allocated than freed and the check ran it
  # a second time, which took most of each input's time. Its leaks are still found:
  # scripts/sanitize.sh asan builds the ordinary replay (fuzz_host over the whole corpus)
  # and runs it under ctest with the leak check at the process's end. A later -detect_leaks
  # in FUZZ_FLAGS wins.
  local leaks=()
  [[ $t == host ]] && leaks=(-detect_leaks=0)
  # shellcheck disable=SC2086  # FUZZ_FLAGS is a list of flags
  "$BUILD/fuzz/fuzz_$t" "$BUILD/corpus/$t" "fuzz/corpus/$t" \
    -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 "${fork[@]}" "${leaks[@]}" ${FUZZ_FLAGS:-} \
    -artifact_prefix="$(cd "$BUILD/artifacts/$t" && pwd)/" >"$BUILD/logs/$t.log" 2>&1 || return 1
  # In fork mode a finding does not end the run: a reproducer written since it began does.
  # An input libFuzzer only found slow (slow-unit-*, past ten seconds under the sanitizers)
  # is kept for a look but is no finding: the timeout and the watchdog catch a hang.
  [[ -z $(find "$BUILD/artifacts/$t" -type f -newer "$started" ! -name '.started' ! -name 'slow-unit-*' -print -quit) ]]
}

declare -A PIDS=()
failed=()
for t in "${TARGETS[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $PARALLEL ]]; do wait -n || true; done
  echo "fuzzing $t for $SECONDS_EACH s"
  run_one "$t" &
  PIDS[$t]=$!
done
for t in "${TARGETS[@]}"; do
  wait "${PIDS[$t]}" || failed+=("$t")
done

printf '\n%-18s %s\n' target "final lines"
for t in "${TARGETS[@]}"; do
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$BUILD/logs/$t.log" | tail -1 || true)
  runs_line=$(grep -E '^Done [0-9]+ runs in' "$BUILD/logs/$t.log" | tail -1 || true)
  printf '%-18s %s | %s\n' "$t" "${done_line:-no DONE line}" "${runs_line:-no run count}"
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz.sh: findings in: ${failed[*]} (see $BUILD/logs and $BUILD/artifacts)" >&2
  exit 1
fi
