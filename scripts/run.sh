#!/usr/bin/env bash
# Sets up, builds what the run needs and runs the console calculation on the
# sample survey that ships in testdata/sample/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Only the console, the plug-ins it loads, the libraries they link and its
# numbered texts: no tests, benchmarks or fuzz targets, so that the first
# run on a fresh clone is quick.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTESSMAR_TESTS=OFF -DTESSMAR_BENCH=OFF \
    -DTESSMAR_FUZZ=OFF -DTESSMAR_SANITIZE=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target RealignConsole
# The console calculation on the sample survey, with its default parameters:
# the transition-curve plug-in fits, the engine computes, the result file
# holds two records per element.
rm -f build/release/result.txt
build/release/bin/RealignConsole testdata/sample/survey.txt build/release/result.txt
echo "Result records (build/release/result.txt):"
cat build/release/result.txt
echo
