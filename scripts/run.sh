#!/usr/bin/env bash
# Sets up, builds everything and runs the console calculation on the sample
# survey that ships in testdata/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTESSMAR_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
console=build/release/bin/RealignConsole
if [ -x "$console" ]; then
  "$console" testdata/sample/survey.txt build/release/result.txt
  cat build/release/result.txt
else
  echo "Built everything. The console calculation does not exist yet, so there is nothing to run."
fi
