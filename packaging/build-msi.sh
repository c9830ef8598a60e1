#!/usr/bin/env bash
# Builds one installer package from the built deliverables.
#   build-msi.sh OUTPUT VERSION PRODUCT_CODE UPGRADE_CODE WXS ICON MANAGER_EXE FILEMGR_DLL [POLICY_DIR]
# wixl takes sources only by relative path, so the files are staged in the
# layout they are installed in, beside the package. The program and library
# are signed there before they are packed, and the package after (scripts/sign.sh:
# unsigned, and said so, when no certificate is given).
set -euo pipefail
sign="$(cd "$(dirname "$0")/.." && pwd)/scripts/sign.sh"
output=$1 version=$2 product_code=$3 upgrade_code=$4 wxs=$5 icon=$6 manager=$7 filemgr=$8 policy=${9:-}

stage="$output.stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$manager" "$filemgr" "$stage/"
bash "$sign" "$stage/$(basename "$manager")" "$stage/$(basename "$filemgr")"
cp "$icon" "$stage/Parvion.ico"
defines=(-D "Version=$version" -D "ProductCode=$product_code" -D "UpgradeCode=$upgrade_code"
         -D "ManagerExe=$(basename "$manager")" -D "FileMgrDll=$(basename "$filemgr")" -D "Icon=Parvion.ico")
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
