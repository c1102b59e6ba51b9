#!/usr/bin/env bash
# Replays a fuzz target's seed corpus once, in one process on one core, under the address
# and undefined-behaviour sanitizers (the build scripts/fuzz.sh makes, in build-fuzz), and
# prints how long each input took as libFuzzer measured it: the least, the median, the
# 90th percentile, the most and the count, then the slowest inputs.
#   bash scripts/fuzz-replay-times.sh [TARGET]        # default: host
# FUZZ_CORES (default 0) lists the cores: with more than one, the inputs are shared out
# among as many processes, each on a core of its own. FUZZ_SLOWEST (default 5) is how many
# of the slowest it names; FUZZ_FLAGS adds libFuzzer flags (the host target runs with
# -detect_leaks=0, as scripts/fuzz.sh runs it; -detect_leaks=1 adds libFuzzer's second
# run of each input for its leak check); FUZZ_NO_BUILD=1 replays what build-fuzz
# holds. The per-input times go to build-fuzz/logs/TARGET-times.txt (milliseconds, then
# the input).
# Ends non-zero when an input fails.
set -euo pipefail
cd "$(dirname "$0")/.."

TARGET=${1:-host}
[[ -d fuzz/corpus/$TARGET ]] || { echo "fuzz-replay-times.sh: no target $TARGET (no fuzz/corpus/$TARGET)" >&2; exit 2; }
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
if [[ -z ${FUZZ_NO_BUILD:-} ]]; then
  CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVEX_FUZZ=ON -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$BUILD" -j"${FUZZ_JOBS:-3}" --target "fuzz_$TARGET"
fi

# As scripts/fuzz.sh runs the targets; the sanitizers' runtime is preloaded into the
# target alone (in the tools here its leak check would fail them).
export QT_QPA_PLATFORM=offscreen
preload="$("${CXX:-clang++-14}" -print-runtime-dir)/libclang_rt.asan-x86_64.so"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
mkdir -p "$BUILD/logs"
times="$BUILD/logs/$TARGET-times.txt"
rm -f "$BUILD/logs/$TARGET-replay-"*.log

mapfile -t inputs < <(find "fuzz/corpus/$TARGET" -type f | sort)
read -r -a cores <<<"${FUZZ_CORES:-0}"
started=$SECONDS
# As scripts/fuzz.sh: the host target without libFuzzer's leak check after each input
# (FUZZ_FLAGS=-detect_leaks=1 measures with it).
leaks=()
[[ $TARGET == host ]] && leaks=(-detect_leaks=0)
# Named files (not the folder): libFuzzer runs each once and says how long it took.
pids=()
for i in "${!cores[@]}"; do
  shard=()
  for ((k = i; k < ${#inputs[@]}; k += ${#cores[@]})); do shard+=("${inputs[k]}"); done
  # shellcheck disable=SC2086  # FUZZ_FLAGS is a list of flags
  taskset -c "${cores[i]}" env LD_PRELOAD="$preload" "$BUILD/fuzz/fuzz_$TARGET" -timeout=60 -rss_limit_mb=2048 "${leaks[@]}" ${FUZZ_FLAGS:-} "${shard[@]}" \
    >"$BUILD/logs/$TARGET-replay-$i.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=$?; done
wall=$((SECONDS - started))
log="$BUILD/logs/$TARGET-replay-*.log"

# shellcheck disable=SC2086  # the shards' logs
cat $log | sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' | sort -n >"$times"
count=$(wc -l <"$times")
if [[ $count -eq 0 ]]; then
  echo "fuzz-replay-times.sh: no input ran (see $BUILD/logs/$TARGET-replay-*.log)" >&2
  exit 1
fi
awk -v target="$TARGET" -v wall="$wall" '
  { t[NR] = $1 }
  END {
    n = NR
    median = n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
    p90 = t[int(0.9 * n + 0.999999)]
    printf "%s: %d inputs, min %d ms, median %d ms, p90 %d ms, max %d ms (%d s in all)\n", target, n, t[1], median, p90, t[n], wall
  }' "$times"
echo "slowest:"
tail -n "${FUZZ_SLOWEST:-5}" "$times" | sort -rn | sed 's/^/  /'
if [[ $status -ne 0 || $count -ne ${#inputs[@]} ]]; then
  echo "fuzz-replay-times.sh: the replay ended $status after $count of ${#inputs[@]} inputs (see $BUILD/logs/$TARGET-replay-*.log)" >&2
  exit 1
fi
