#!/usr/bin/env bash
# A long fuzzing run of one target: bash scripts/fuzz.sh fuzz_zolk [seconds]
# (default one hour). Findings are left in build/fuzz/ as crash-*/timeout-*
# files; replay one with: build/fuzz/bin/<target> <file>.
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
exec build/fuzz/bin/$target -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=build/fuzz/ "$work"
