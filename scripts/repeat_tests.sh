#!/usr/bin/env bash
# Runs a built tree's tests again and again on a chosen set of processors,
# to show that they pass on any scheduler, a small machine's included, and
# names the tests that failed in each failed run.
#
#   bash scripts/repeat_tests.sh BUILD_DIR RUNS CPUS [ctest arguments...]
#
# e.g. the ThreadSanitizer stage on two cores, 20 times:
#   TSAN_OPTIONS=halt_on_error=1 bash scripts/repeat_tests.sh build/tsan 20 0,1 -j 2 -R Threads
# or the whole normal suite, 6 times:
#   bash scripts/repeat_tests.sh build/normal 6 0,1 -j 3
# The tree must be built (scripts/test.sh builds all three). Exits 1 when
# any run failed.
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
tree=$1 runs=$2 cpus=$3
shift 3
[ -f "$tree/CTestTestfile.cmake" ] || { echo "$tree is no built test tree" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
for ((run = 1; run <= runs; ++run)); do
  started=$SECONDS
  if (cd "$tree" && taskset -c "$cpus" ctest --timeout 600 "$@") >"$log" 2>&1; then
    echo "run $run: passed ($((SECONDS - started)) s)"
  else
    failed=$((failed + 1))
    echo "run $run: FAILED ($((SECONDS - started)) s):"
    grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)' \
        "$log" | sed 's/^/  /' || tail -n 20 "$log"
  fi
done
echo "$failed of $runs runs failed (cpus $cpus: ctest $*)"
[ "$failed" = 0 ]
