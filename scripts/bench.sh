#!/usr/bin/env bash
# Builds the Google Benchmark programs (optimised, native) and runs them.
#   scripts/bench.sh [NAME] [benchmark flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPV_BENCH=ON >/dev/null
cmake --build build/bench
name=${1:-}; [ $# -gt 0 ] && shift
for exe in $(find build/bench -type f -name 'bench_*' -perm -u+x | sort); do
  if [ -z "$name" ] || [ "$(basename "$exe")" = "$name" ]; then "$exe" "$@"; fi
done
