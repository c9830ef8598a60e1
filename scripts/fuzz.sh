#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs one of them.
#   scripts/fuzz.sh TARGET [RUNS]      e.g. scripts/fuzz.sh fuzz_base64 2000000
# With no TARGET it lists the targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPV_FUZZ=ON >/dev/null
if [ $# -eq 0 ]; then
  cmake --build build/fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p'
  exit 0
fi
target=$1; runs=${2:-1000000}
cmake --build build/fuzz --target "$target"
corpus=build/fuzz/corpus/$target
mkdir -p "$corpus"
exe=$(find build/fuzz -type f -name "$target" -perm -u+x | head -n1)
# Seeds kept in the tree (real files of the kind the target reads) start the
# run; new finds go to the build tree's corpus only.
seeds=$(find tests -path "*/seeds/$target" | head -n1)
"$exe" -runs="$runs" -max_len=8192 "$corpus" ${seeds:+"$seeds/"}
