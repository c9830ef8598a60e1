#!/usr/bin/env bash
# The command-line companion as a script uses it: text in, journal out, text back,
# and clear failures that leave the journal alone.
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

printf 'Pa55 word\nINPUT_MOUSE MOUSEEVENTF_LEFTDOWN 512 384 0 0 0\n' > in.txt
"$cli" write --layout ja j.iof in.txt || fail "write"
[ "$(stat -c %s j.iof)" -eq $((28 * 12)) ] || fail "12 records expected, got $(stat -c %s j.iof) bytes"
printf 'Pa55 word\r\nINPUT_MOUSE MOUSEEVENTF_LEFTDOWN 512 384 0 0 0\r\n' > want.txt
"$cli" print --layout ja j.iof > got.txt || fail "print"
cmp -s want.txt got.txt || fail "printed text differs"

# Protection off stores records in the clear: the first record is Shift down.
"$cli" write --protect off plain.iof in.txt || fail "write plain"
[ "$(od -An -tx1 -N8 plain.iof | tr -d ' \n')" = "0100000010002a00" ] || fail "plain record bytes"

cp j.iof before.iof
head -c 300 /dev/zero | tr '\0' x > long.txt
"$cli" write j.iof long.txt 2> err.txt; rc=$?
[ $rc -eq 1 ] || fail "long line: exit $rc"
grep -q "line 1 is longer than 255 characters" err.txt || fail "long line message: $(cat err.txt)"
cmp -s before.iof j.iof || fail "journal changed by a refused write"

"$cli" print missing.rif > /dev/null 2> err.txt; rc=$?
[ $rc -eq 1 ] && grep -q "cannot open journal 'missing.rif'" err.txt || fail "missing journal: exit $rc, $(cat err.txt)"
"$cli" write j.iof no-such-text.txt 2> /dev/null; [ $? -eq 1 ] || fail "missing text file"
"$cli" frobnicate j.iof 2> /dev/null; [ $? -eq 2 ] || fail "unknown command"
"$cli" --help | grep -q "Usage: quillet-journal" || fail "help"

# Named as the file manager lists it: the file title is the encoded name.
printf 'abc' | "$cli" write --dir . --name 'My journal' --kind rif || fail "write by name"
[ -f TXkgam91cm5hbA==.rif ] || fail "encoded file name"
"$cli" convert TXkgam91cm5hbA==.rif || fail "convert"
[ "$("$cli" print TXkgam91cm5hbA==.iof)" = "abc"$'\r' ] || fail "converted journal"
echo "cli ok"
