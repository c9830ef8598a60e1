#!/usr/bin/env bash
# Builds one installer package from the built deliverables.
#   build-msi.sh OUTPUT VERSION PRODUCT_CODE UPGRADE_CODE WXS ICON MANAGER_EXE FILEMGR_DLL JOURNAL_EXE POLICY_EXE [POLICY_DIR]
# wixl takes sources only by relative path, so the files are staged in the
# layout they are installed in, beside the package. The program, library and
# tools are signed there before they are packed, and the package after (scripts/sign.sh:
# unsigned, and said so, when no certificate is given).
set -euo pipefail
sign="$(cd "$(dirname "$0")/.." && pwd)/scripts/sign.sh"
output=$1 version=$2 product_code=$3 upgrade_code=$4 wxs=$5 icon=$6 manager=$7 filemgr=$8 journal=$9 policy_tool=${10}
policy=${11:-}

stage="$output.stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$manager" "$filemgr" "$stage/"
cp "$icon" "$stage/Parvion.ico"
mkdir -p "$stage/Tools"
cp "$journal" "$policy_tool" "$stage/Tools/"
bash "$sign" "$stage/$(basename "$manager")" "$stage/$(basename "$filemgr")" \
  "$stage/Tools/$(basename "$journal")" "$stage/Tools/$(basename "$policy_tool")"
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
package="$stage/$(basename "$output")"
(cd "$stage" && wixl -a x86 "${defines[@]}" -o "$package" "$wxs")
bash "$sign" "$package"
mv "$package" "$output"
rm -rf "$stage"
