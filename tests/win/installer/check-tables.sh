#!/usr/bin/env bash
# Checks the shipped package's tables with msitools.
#   check-tables.sh PACKAGE VERSION PRODUCT_CODE HAVE_POLICY(0|1)
set -uo pipefail
msi=$1 version=$2 product_code=$3 have_policy=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tables=$(mktemp -d)
trap 'rm -rf "$tables"' EXIT
msi=$(realpath "$msi")
# msidump writes the binary streams below the current folder.
(cd "$tables" && msidump -d . "$msi" >/dev/null) || { echo "FAIL: msidump cannot read $msi"; exit 1; }
# Rows of a table (the three header lines of the idt form dropped).
rows() { [ -f "$tables/$1.idt" ] && tail -n +4 "$tables/$1.idt" | tr -d '\r'; }
column() { rows "$1" | cut -f"$2"; }
property() { rows Property | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
expect_property() {
  local got; got=$(property "$1")
  [ "$got" = "$2" ] || fail "property $1 is '$got', expected '$2'"
}

# Identity: a fixed upgrade code across versions, the product code of this version.
expect_property UpgradeCode "{E6FEF4D3-EF99-4159-B702-0A7F04ADAA05}"
expect_property ProductCode "{$product_code}"
expect_property ProductVersion "$version"
expect_property ProductName "Parvion Manager"
expect_property Manufacturer "Oravel"
[ -n "$(property ARPPRODUCTICON)" ] || fail "no Add/Remove Programs icon (ARPPRODUCTICON)"

# Per-machine and 32-bit.
expect_property ALLUSERS 1
[ -z "$(property MSIINSTALLPERUSER)" ] || fail "MSIINSTALLPERUSER is set"
# Word count (shown as Source): bit 8 would let it run without elevation.
word_count=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ -n "$word_count" ] && [ $((word_count & 8)) -eq 0 ] || fail "the package does not ask for elevation (word count '$word_count')"
template=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
[ "$template" = "Intel;1033" ] || fail "summary template is '$template', expected 'Intel;1033'"
rows Directory | grep -q $'^INSTALLDIR\tOravelFolder\tParvion$' || fail "INSTALLDIR is not Oravel\\Parvion"
rows Directory | grep -q $'^OravelFolder\tProgramFilesFolder\tOravel$' || fail "Oravel is not below the 32-bit Program Files"

# Only the deliverables: never a stand-in of the products' libraries, never a test program.
# The command-line tools, in a Tools folder beside the program.
files=$(column File 3 | sed 's/.*|//' | LC_ALL=C sort | tr '\n' ' ')
expected="ParvionManager.exe QuilletAdminFileMgr.dll parvion-policy.exe quillet-journal.exe "
[ "$have_policy" = 1 ] && expected="Parvion.adml Parvion.adml Parvion.admx $expected"
[ "$files" = "$expected" ] || fail "File table holds '$files', expected '$expected'"
for standin in ovcliif.dll ovginaif.dll QuilletConfig.dll QuilletManager.exe netapi32.dll; do
  column File 3 | grep -qix "\(.*|\)\?$standin" && fail "stand-in $standin is in the File table"
done
rows Directory | grep -qxF $'ToolsFolder\tINSTALLDIR\tTools' || fail "no Tools folder in the install folder"
for tool in quillet-journal.exe parvion-policy.exe; do
  component=$(rows File | awk -F'\t' -v t="$tool" '$3 ~ ("(^|[|])" t "$") { print $2 }')
  rows Component | awk -F'\t' -v c="$component" '$1 == c && $3 == "ToolsFolder"' | grep -q . ||
    fail "$tool is not in the Tools folder"
done
if [ "$have_policy" = 1 ]; then
  for dir in $'PolicyFolder\tINSTALLDIR\tPolicyDefinitions' $'PolicyEnFolder\tPolicyFolder\ten-US' $'PolicyJaFolder\tPolicyFolder\tja-JP'; do
    rows Directory | grep -qxF "$dir" || fail "no directory row '$dir'"
  done
fi

# The only registry values are the audit trail's event source, pointing at the
# installed program; nothing below HKLM\Software\Oravel, which is the customer's.
source_key='SYSTEM\CurrentControlSet\Services\EventLog\Application\Parvion Manager'
registry=$(rows Registry | awk -F'\t' '{print $2 "|" $3 "|" $4 "|" $5 "|" $6}' | sort)
expected_registry=$(printf '%s\n' \
  "2|$source_key|CategoryCount|#7|EventSourceComponent" \
  "2|$source_key|CategoryMessageFile|[#ParvionManager.exe]|EventSourceComponent" \
  "2|$source_key|EventMessageFile|[#ParvionManager.exe]|EventSourceComponent" \
  "2|$source_key|TypesSupported|#7|EventSourceComponent" | sort)
[ "$registry" = "$expected_registry" ] || fail "Registry table holds '$registry', expected '$expected_registry'"
if rows Registry | grep -qi 'Software\\Oravel'; then fail "the package writes below Software\\Oravel: $(rows Registry)"; fi

# The Start menu shortcut, and the major upgrade that refuses a downgrade.
rows Shortcut | awk -F'\t' '$2 == "ProgramMenuFolder" && $3 == "Parvion Manager" && $5 == "[#ParvionManager.exe]"' | grep -q . ||
  fail "no shortcut 'Parvion Manager' to ParvionManager.exe in the Start menu: $(rows Shortcut)"
rows Upgrade | awk -F'\t' -v v="$version" '$1 == "{E6FEF4D3-EF99-4159-B702-0A7F04ADAA05}" && $3 == v && $7 == "WIX_UPGRADE_DETECTED"' |
  grep -q . || fail "no upgrade row for versions below $version"
rows Upgrade | awk -F'\t' -v v="$version" '$2 == v && $7 == "WIX_DOWNGRADE_DETECTED"' | grep -q . ||
  fail "no downgrade detection above $version"
rows LaunchCondition | grep -qF $'NOT WIX_DOWNGRADE_DETECTED\tA newer version of Parvion Manager is already installed.' ||
  fail "no downgrade refusal: $(rows LaunchCondition)"
rows InstallExecuteSequence | grep -q '^RemoveExistingProducts' || fail "RemoveExistingProducts is not sequenced"
column Media 4 | grep -q '^#' || fail "the cabinet is not embedded: $(rows Media)"

[ "$failures" -eq 0 ] && echo "package tables: all checks passed"
exit $((failures > 0))
