#!/usr/bin/env bash
# Runs every benchmark program of a built tree once, as a check and not a
# measure: of each benchmark, only its first case (its smallest arguments),
# with one iteration unless the benchmark fixes its own. A program that
# crashes, cannot find its data or reports an error (SkipWithError) fails
# the run. Takes seconds; the measures themselves are run by hand.
#
#   bash scripts/bench_once.sh TREE
set -euo pipefail
tree=${1:?usage: bench_once.sh TREE}
jobs=$(nproc)
out=$tree/bench-once
rm -rf "$out"; mkdir -p "$out"

programs=("$tree"/bin/bench_*)
[ -e "${programs[0]}" ] || { echo "no benchmark programs in $tree/bin" >&2; exit 1; }

# One program: each benchmark's first case, named exactly (a name's regular
# expression characters escaped). The JSON report says whether a case ended
# in an error, which the exit code does not.
run_program() {
  local program=$1 name start=$SECONDS rc=0 filter
  name=$(basename "$program")
  filter=$("$program" --benchmark_list_tests | awk -F/ '!seen[$1]++' |
           sed 's/[]$^*.(){}+?|\\[]/\\&/g; s/.*/^&$/' | paste -sd'|')
  "$program" --benchmark_filter="$filter" --benchmark_min_time=0 \
      --benchmark_out="$out/$name.json" --benchmark_out_format=json \
      >"$out/$name.log" 2>&1 || rc=$?
  if [ "$rc" = 0 ] && grep -q '"error_occurred": true' "$out/$name.json"; then rc=1; fi
  if [ "$rc" = 0 ] && ! grep -q '"name":' "$out/$name.json"; then rc=1; fi
  echo "$rc $((SECONDS - start))" >"$out/$name.result"
}

started=$SECONDS
for program in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_program "$program" &
done
wait

failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  read -r rc seconds 2>/dev/null <"$out/$name.result" || { rc=1; seconds=?; }
  echo "--- $name: $seconds s"
  if [ "$rc" != 0 ]; then
    tail -n 40 "$out/$name.log"
    grep -o '"error_message": "[^"]*"' "$out/$name.json" 2>/dev/null || true
    echo "benchmark program $name failed"; failed=1
  fi
done
echo "=== ${#programs[@]} benchmark programs ran once in $((SECONDS - started)) s ==="
exit "$failed"
