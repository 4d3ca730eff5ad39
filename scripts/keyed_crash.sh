#!/usr/bin/env bash
# A long crash-safety run of keyed files: bash scripts/keyed_crash.sh [kills]
# [seed] (default 1000 kills, seed 1). A child process working on one keyed
# file is killed that many times; after each kill the reopened file must hold
# the last commit or the one that was running, whole. Builds tromakmt_tests in
# build/normal (configured as scripts/test.sh does) and runs that test alone.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
seed=${2:-1}
bash scripts/deps.sh
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  -DTESSMAR_BENCH=OFF >/dev/null
cmake --build build/normal -j "$(nproc)" --target tromakmt_tests
TESSMAR_KEYED_KILLS=$kills TESSMAR_KEYED_SEED=$seed \
  exec build/normal/bin/tromakmt_tests --gtest_filter='CrashSafetyTest.*'
