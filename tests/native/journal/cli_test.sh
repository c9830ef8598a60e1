#!/usr/bin/env bash
# The command-line companion as a script uses it: text in, journal out, text back,
# and clear failures that leave the journal alone.
#   cli_test.sh COMMAND...   (the tool, or a runner and the tool)
set -u
cli=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
qj() { "${cli[@]}" "$@"; }

printable=$(printf '%s' ' !"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~')
# Every layout the tool offers, and its default (the system's own on Windows).
for layout in us ja default; do
  opt=(--layout "$layout"); [ "$layout" = default ] && opt=()
  printf 'Pa55 word\nINPUT_MOUSE MOUSEEVENTF_LEFTDOWN 512 384 0 0 0\n' > in.txt
  qj write "${opt[@]}" j.iof in.txt || fail "$layout: write"
  [ "$(stat -c %s j.iof)" -eq $((28 * 12)) ] || fail "$layout: 12 records expected, got $(stat -c %s j.iof) bytes"
  printf 'Pa55 word\r\nINPUT_MOUSE MOUSEEVENTF_LEFTDOWN 512 384 0 0 0\r\n' > want.txt
  qj print "${opt[@]}" j.iof > got.txt || fail "$layout: print"
  cmp -s want.txt got.txt || fail "$layout: printed text differs"

  # Print, write, print: the identity for every printable character, both kinds.
  for kind in iof rif; do
    printf '%sP@ss(1)\r\n' "$printable" > want.txt
    qj write "${opt[@]}" all.$kind want.txt || fail "$layout: write all.$kind"
    qj print "${opt[@]}" all.$kind > first.txt || fail "$layout: print all.$kind"
    cmp -s want.txt first.txt || fail "$layout: all.$kind printed as $(cat -A first.txt)"
    cp all.$kind before.$kind; chmod u+w before.$kind
    qj write "${opt[@]}" all.$kind first.txt || fail "$layout: write back all.$kind"
    cmp -s before.$kind all.$kind || fail "$layout: writing the printed text changed all.$kind"
  done
done

# Protection off stores records in the clear: the first record is Shift down.
qj write --protect off plain.iof in.txt || fail "write plain"
[ "$(od -An -tx1 -N8 plain.iof | tr -d ' \n')" = "0100000010002a00" ] || fail "plain record bytes"

cp j.iof before.iof
head -c 300 /dev/zero | tr '\0' x > long.txt
qj write j.iof long.txt 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "long line: exit $rc"
grep -q "line 1 is longer than 255 characters" err.txt || fail "long line message: $(cat err.txt)"
cmp -s before.iof j.iof || fail "journal changed by a refused write"

qj print missing.rif > /dev/null 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q "cannot open journal 'missing.rif'" err.txt || fail "missing journal: exit $rc, $(cat err.txt)"
qj write j.iof no-such-text.txt 2> /dev/null; [ $? -eq 1 ] || fail "missing text file"
qj frobnicate j.iof 2> /dev/null; [ $? -eq 2 ] || fail "unknown command"
qj --help | grep -q "Usage: quillet-journal" || fail "help"

# A journal that cannot be read is an error, never an empty journal.
mkdir bad.rif
qj write bad.iof in.txt || fail "write bad.iof"
cp bad.iof bad-before.iof
qj print bad.rif > out.txt 2> err.txt; rc=$?
[ $rc -eq 1 ] && [ ! -s out.txt ] || fail "unreadable print: exit $rc, $(cat err.txt)"
qj convert bad.rif 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "unreadable convert: exit $rc"
cmp -s bad-before.iof bad.iof || fail "convert of an unreadable journal changed bad.iof"

# Named as the file manager lists it: the file title is the encoded name.
printf 'abc' | qj write --dir . --name 'My journal' --kind rif || fail "write by name"
[ -f TXkgam91cm5hbA==.rif ] || fail "encoded file name"
qj convert TXkgam91cm5hbA==.rif || fail "convert"
[ "$(qj print TXkgam91cm5hbA==.iof)" = "abc"$'\r' ] || fail "converted journal"
echo "cli ok"
