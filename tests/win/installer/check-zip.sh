#!/usr/bin/env bash
# Packs the zip that ships and checks that it holds the deliverables and the
# command-line tools, and never a stand-in or a test program.
#   check-zip.sh BUILD_DIR HAVE_POLICY(0|1)
set -euo pipefail
build=$1 have_policy=$2
cmake --build "$build" --target dist >/dev/null
listing=$(cmake -E chdir "$build/dist" cmake -E tar tf Parvion.zip | sed 's:/$::' | LC_ALL=C sort | tr '\n' ' ')
expected="ParvionManager.exe QuilletAdminFileMgr.dll Tools Tools/parvion-policy.exe Tools/quillet-journal.exe "
[ "$have_policy" = 1 ] &&
  expected="$(printf '%s\n' $expected PolicyDefinitions PolicyDefinitions/Parvion.admx PolicyDefinitions/en-US \
    PolicyDefinitions/en-US/Parvion.adml PolicyDefinitions/ja-JP PolicyDefinitions/ja-JP/Parvion.adml | LC_ALL=C sort | tr '\n' ' ')"
if [ "$listing" != "$expected" ]; then
  echo "FAIL: Parvion.zip holds '$listing', expected '$expected'"
  exit 1
fi
echo "Parvion.zip: the deliverables and Tools, nothing else"
