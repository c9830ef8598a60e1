#!/usr/bin/env bash
# Builds one installer package from the built deliverables.
#   build-msi.sh OUTPUT VERSION PRODUCT_CODE UPGRADE_CODE WXS ICON MANAGER_EXE FILEMGR_DLL JOURNAL_EXE POLICY_EXE [POLICY_DIR]
# wixl takes sources only by relative path, so the files are staged in the
# layout they are installed in, beside the package.
set -euo pipefail
output=$1 version=$2 product_code=$3 upgrade_code=$4 wxs=$5 icon=$6 manager=$7 filemgr=$8 journal=$9 policy_tool=${10}
policy=${11:-}

stage="$output.stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$manager" "$filemgr" "$stage/"
cp "$icon" "$stage/Parvion.ico"
mkdir -p "$stage/Tools"
cp "$journal" "$policy_tool" "$stage/Tools/"
defines=(-D "Version=$version" -D "ProductCode=$product_code" -D "UpgradeCode=$upgrade_code"
         -D "ManagerExe=$(basename "$manager")" -D "FileMgrDll=$(basename "$filemgr")" -D "Icon=Parvion.ico"
         -D "JournalExe=Tools/$(basename "$journal")" -D "PolicyExe=Tools/$(basename "$policy_tool")")
if [ -n "$policy" ]; then
  for f in Parvion.admx en-US/Parvion.adml ja-JP/Parvion.adml; do
    mkdir -p "$stage/PolicyDefinitions/$(dirname "$f")"
    cp "$policy/$f" "$stage/PolicyDefinitions/$f"
  done
  defines+=(-D "PolicyDir=PolicyDefinitions")
fi
rm -f "$output"
(cd "$stage" && wixl -a x86 "${defines[@]}" -o "$output.tmp" "$wxs")
mv "$output.tmp" "$output"
rm -rf "$stage"
