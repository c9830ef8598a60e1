#!/usr/bin/env bash
# Configures and builds both trees: build/win (deliverables, stand-ins, Wine tests) and build/native.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/win -j "$jobs"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPV_WIN_BUILD_DIR="$root/build/win" >/dev/null
cmake --build build/native -j "$jobs"
