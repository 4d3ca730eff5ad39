#!/usr/bin/env bash
# A long fuzzing run of one target: bash scripts/fuzz.sh fuzz_zolk [seconds]
# (default one hour). Findings are left in build/fuzz/ as crash-*/timeout-*
# files; replay one with: build/fuzz/bin/<target> <file>. The programs and
# libraries of build/fuzz/bin find each other beside themselves, so a copy of
# that folder replays a finding on another machine too.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh <fuzz target name> [seconds]}
secs=${2:-3600}
bash scripts/deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSMAR_FUZZ=ON -DTESSMAR_TESTS=OFF -DTESSMAR_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "$target"
work=build/fuzz/corpus-$target
mkdir -p "$work"
[ -d "fuzz/corpus/$target" ] && cp -rn "fuzz/corpus/$target/." "$work/"
# The sanitizers' options of the test script's stages: undefined behaviour
# stops the run and keeps its input, as a memory error does; options of the
# caller's own come after them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
# The target's scratch folder goes below build/fuzz/tmp, so that a run
# stopped by SIGKILL leaves its files there and nowhere else.
export TMPDIR=$PWD/build/fuzz/tmp
mkdir -p "$TMPDIR"
exec build/fuzz/bin/$target -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/fuzz/ "$work"
