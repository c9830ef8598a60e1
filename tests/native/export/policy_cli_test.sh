#!/usr/bin/env bash
# parvion-policy as a build pipeline uses it: a reference machine's export in,
# the same bytes out as the manager's Export command writes, and clear failures
# that write nothing.
#   policy_cli_test.sh CLI GOLDENS SEEDS CHECKER
set -u
cli=$1 goldens=$2 seeds=$3 checker=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir out regedit lf shipped
fail() { echo "FAIL: $*"; exit 1; }

# The golden templates are UTF-8 text; the files are in the language's code page with CR LF.
file_form() { iconv -f UTF-8 -t "$2" "$1" | sed 's/$/\r/'; }

# all_keys.qvx is the Export command's registry export of the golden set-up
# (made by Wine's registry editor); its template version lives elsewhere.
"$cli" --from "$seeds/all_keys.qvx" --version 12 --adm en.adm --admx out/Parvion.admx || fail "en export"
"$cli" --from "$seeds/all_keys.qvx" --version 12 --adm ja.adm --lang ja || fail "ja export"
cmp -s en.adm <(file_form "$goldens/all_keys.en.adm" CP1252) || fail "English template differs from the golden"
cmp -s ja.adm <(file_form "$goldens/all_keys.ja.adm" CP932) || fail "Japanese template differs from the golden"
cmp -s out/Parvion.admx "$goldens/all_keys.admx" || fail "admx differs from the golden"
cmp -s out/en-US/Parvion.adml "$goldens/all_keys.en-US.adml" || fail "en-US adml differs"
cmp -s out/ja-JP/Parvion.adml "$goldens/all_keys.ja-JP.adml" || fail "ja-JP adml differs"

# The registry editor's own export of the whole family carries the version.
"$cli" --from "$seeds/oravel_by_regedit.reg" --admx regedit/Parvion.admx || fail "regedit export"
cmp -s regedit/Parvion.admx "$goldens/all_keys.admx" || fail "admx from the regedit export differs"

# LF line ends read as CR LF ones.
iconv -f UTF-16LE -t UTF-8 "$seeds/all_keys.qvx" | tr -d '\r' | iconv -f UTF-8 -t UTF-16LE > lf.qvx
"$cli" --from lf.qvx --version 12 --admx lf/Parvion.admx || fail "LF export"
cmp -s lf/Parvion.admx "$goldens/all_keys.admx" || fail "admx from an LF export differs"

# Names the code page lacks become "?" as in the Export command's templates
# (goldens written by it under Wine): no best-fit look-alike, and half a
# surrogate pair takes nothing after it along.
python3 - "$seeds/all_keys.qvx" names.qvx <<'PY'
import sys
names = "\u0100nna;x\ud800B;y\U0001F600z;\u00E9t\u00E9;\u3042;\uFF21;\u0081;\udc00C"
section = '\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion\\Gina]\r\n"WellknownUserList"="%s"\r\n' % names
with open(sys.argv[2], "wb") as out:
    out.write(open(sys.argv[1], "rb").read() + section.encode("utf-16-le", "surrogatepass"))
PY
for lang in en ja; do
  "$cli" --from names.qvx --version 12 --lang $lang --adm names.$lang.adm || fail "names: $lang export"
  cmp -s names.$lang.adm "$goldens/default_char.$lang.adm" || fail "names: $lang template differs from Export's"
done

# Built-in defaults: what ships.
"$cli" --defaults --admx shipped/Parvion.admx || fail "defaults"
python3 "$checker" shipped/Parvion.admx shipped/en-US/Parvion.adml shipped/ja-JP/Parvion.adml >/dev/null \
  || fail "shipped definitions fail the structural check"

# A file it cannot parse: exit 1, where and why, nothing written.
mkdir keep && echo old > keep/old.adm
printf '\xff\xfeW\0i\0n\0' > bad.reg
"$cli" --from bad.reg --adm keep/old.adm --admx keep/new.admx 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "bad file: exit $rc"
grep -q "bad.reg: line 1: the first line must be" err.txt || fail "bad file message: $(cat err.txt)"
iconv -f UTF-16LE -t UTF-8 "$seeds/all_keys.qvx" | sed 's/dword:00000001/dword:zz/' | iconv -f UTF-8 -t UTF-16LE > broken.qvx
"$cli" --from broken.qvx --admx keep/new.admx 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q "broken.qvx: line 7: a dword needs 1 to 8 hex digits" err.txt \
  || fail "broken value: exit $rc, $(cat err.txt)"
"$cli" --from missing.reg --adm keep/x.adm 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q "cannot read 'missing.reg'" err.txt || fail "missing file: exit $rc"
[ "$(ls keep)" = "old.adm" ] && [ "$(cat keep/old.adm)" = old ] || fail "a failed run wrote: $(ls keep)"

# A folder that does not exist is not made, and nothing of the set is left behind.
"$cli" --from "$seeds/all_keys.qvx" --adm keep/x.adm --admx nodir/P.admx 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "missing folder: exit $rc"
[ "$(ls keep)" = "old.adm" ] && [ ! -e nodir ] || fail "a partial set was written: $(ls keep)"

# An older set stays whole when the last file cannot be replaced: read-only,
# or a folder in its place.
for last in readonly folder; do
  rm -rf set && mkdir -p set/en-US set/ja-JP
  echo old admx > set/P.admx; echo old en > set/en-US/P.adml
  if [ $last = folder ]; then mkdir set/ja-JP/P.adml; else echo old ja > set/ja-JP/P.adml; chmod 444 set/ja-JP/P.adml; fi
  "$cli" --from "$seeds/all_keys.qvx" --admx set/P.admx 2> err.txt; rc=$?
  [ $rc -eq 1 ] && grep -q "cannot replace 'set/ja-JP/P.adml'" err.txt || fail "$last: exit $rc, $(cat err.txt)"
  [ "$(cat set/P.admx)" = "old admx" ] && [ "$(cat set/en-US/P.adml)" = "old en" ] || fail "$last: the older set changed"
  [ $last = folder ] || [ "$(cat set/ja-JP/P.adml)" = "old ja" ] || fail "$last: the last file changed"
  [ "$(find set | sort | tr '\n' ' ')" = "set set/P.admx set/en-US set/en-US/P.adml set/ja-JP set/ja-JP/P.adml " ] \
    || fail "$last: left behind: $(find set)"
done

"$cli" --adm x.adm 2> /dev/null; [ $? -eq 2 ] || fail "no source"
"$cli" --defaults 2> /dev/null; [ $? -eq 2 ] || fail "no output"
"$cli" --defaults --adm x.adm --lang fr 2> /dev/null; [ $? -eq 2 ] || fail "unknown language"
"$cli" --help | grep -q "Usage: parvion-policy" || fail "help"
echo "policy cli ok"
