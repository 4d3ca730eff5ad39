#!/usr/bin/env bash
# Sets up, builds everything and runs the console calculation on the sample
# survey that ships in testdata/sample/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTESSMAR_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
# The console calculation on the sample survey, with its default parameters:
# the transition-curve plug-in fits, the engine computes, the result file
# holds two records per element.
build/release/bin/RealignConsole testdata/sample/survey.txt build/release/result.txt
echo "Result records (build/release/result.txt):"
cat build/release/result.txt
echo
