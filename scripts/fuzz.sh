#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs them.
#   scripts/fuzz.sh TARGET [RUNS]      e.g. scripts/fuzz.sh fuzz_base64 2000000
#   scripts/fuzz.sh all [RUNS]         every target in turn, RUNS each
# With no TARGET it lists the targets. Each target starts from its seed corpus
# in the tree (tests/**/seeds/TARGET: real files of the kind it reads); a target
# without one is an error. The last lines of each run (cov:, runs) are printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPV_FUZZ=ON >/dev/null
targets() { cmake --build build/fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p'; }
if [ $# -eq 0 ]; then
  targets
  exit 0
fi
runs=${2:-1000000}

run_one() {
  local target=$1
  cmake --build build/fuzz --target "$target"
  local corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  local exe seeds
  exe=$(find build/fuzz -type f -name "$target" -perm -u+x | head -n1)
  seeds=$(find tests -path "*/seeds/$target" | head -n1)
  [ -n "$seeds" ] || { echo "fuzz: $target has no seed corpus (tests/**/seeds/$target)" >&2; return 1; }
  # New finds go to the build tree's corpus only.
  "$exe" -runs="$runs" -max_len=8192 "$corpus" "$seeds/"
}

if [ "$1" = all ]; then
  for target in $(targets); do
    echo "== $target, $runs runs"
    log=build/fuzz/$target.log
    if ! run_one "$target" > "$log" 2>&1; then
      tail -n 30 "$log" >&2
      echo "fuzz: $target failed (whole output: $log)" >&2
      exit 1
    fi
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" || true
  done
else
  run_one "$1"
fi
