#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, and a build under
# AddressSanitizer and UndefinedBehaviorSanitizer. Then builds the fuzz
# targets with clang and runs each for a bounded time on its seed corpus.
# Any failure fails the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# A locale whose decimal separator is a comma, so that tests can prove that
# numbers are formatted and parsed the same whatever locale the host sets.
comma_locale=""
for l in nb_NO.utf8 de_DE.utf8; do
  if locale -a 2>/dev/null | grep -qx "$l"; then comma_locale=$l; break; fi
done
if [ -z "$comma_locale" ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i nb_NO -f UTF-8 nb_NO.UTF-8 && comma_locale=nb_NO.utf8 || true
fi
export TESSMAR_COMMA_LOCALE="${comma_locale:-nb_NO.UTF-8}"

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

echo "=== formatting (clang-format, .clang-format) ==="
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 -r clang-format --dry-run --Werror

echo "=== normal build ==="
run_suite build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "=== AddressSanitizer + UndefinedBehaviorSanitizer build ==="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DTESSMAR_SANITIZE=ON -DTESSMAR_BENCH=OFF

if ls fuzz/*/fuzz_*.cpp >/dev/null 2>&1; then
  echo "=== fuzz targets (clang, libFuzzer) ==="
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTESSMAR_FUZZ=ON -DTESSMAR_TESTS=OFF -DTESSMAR_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs"
  # At most ten minutes of fuzzing in all, shared evenly by the targets
  # (30 s each while there are few); FUZZ_SECONDS overrides the share.
  targets=(fuzz/*/fuzz_*.cpp)
  share=$(( ${FUZZ_BUDGET_SECONDS:-600} / ${#targets[@]} ))
  [ "$share" -gt 30 ] && share=30
  [ "$share" -lt 5 ] && share=5
  secs=${FUZZ_SECONDS:-$share}
  for src in fuzz/*/fuzz_*.cpp; do
    n=$(basename "$src" .cpp)
    work=build/fuzz/corpus-$n
    rm -rf "$work"; mkdir -p "$work"
    [ -d "fuzz/corpus/$n" ] && cp -r "fuzz/corpus/$n/." "$work/"
    echo "--- $n (${secs}s)"
    # A fixed seed makes a run repeatable: a finding can be replayed from
    # the artifact that libFuzzer leaves in build/fuzz/.
    build/fuzz/bin/$n -seed="${FUZZ_SEED:-1}" -max_total_time="$secs" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix=build/fuzz/ "$work" 2>build/fuzz/$n.log \
      || { tail -n 60 build/fuzz/$n.log; echo "fuzz target $n failed"; exit 1; }
  done
fi
echo "All test suites passed."
