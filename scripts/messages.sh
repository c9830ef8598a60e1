#!/usr/bin/env bash
# The guide's tables of messages, made from the string resources of both
# deliverables and the explanations in docs/messages/<language>.tsv.
#   scripts/messages.sh           rewrites the tables in docs/guide.md and docs/guide.ja.md
#   scripts/messages.sh --check   only compares; exit 1 and a diff when a table is out of date
#
# Every string of the resources shows in the table unless its explanation is
# "-" (texts that are not messages: filters, policy template texts). A string
# without an explanation shows as "(not described yet)" and is named on stderr,
# so a new message can never be missing from the guide.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
[ "${1:-}" = "--check" ] && check=1
windres=${WINDRES:-i686-w64-mingw32-windres}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The resource scripts include the version header that the build configures;
# the strings do not depend on it, so make it here from the project's version
# and the check runs without a build tree.
version=$(sed -n 's/^project(Parvion VERSION \([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/\1 \2 \3/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "messages: no project version in CMakeLists.txt" >&2; exit 1; }
set -- $version
sed -e "s/@PROJECT_VERSION_MAJOR@/$1/g" -e "s/@PROJECT_VERSION_MINOR@/$2/g" -e "s/@PROJECT_VERSION_PATCH@/$3/g" \
  "$root/shared/version/ParvionVersion.h.in" > "$work/ParvionVersion.h"
# windres resolves the symbolic ids and writes every string in one plain form.
"$windres" -c 65001 -I "$work" -I "$root/shared/version" -I "$root/manager/resources" -i "$root/manager/resources/ParvionManager.rc" -O rc > "$work/manager.rc"
"$windres" -c 65001 -I "$work" -I "$root/shared/version" -I "$root/filemgr/resources" -i "$root/filemgr/resources/QuilletAdminFileMgr.rc" -O rc > "$work/filemgr.rc"

# table <windres output> <LANGUAGE number> <notes file>: the Markdown table.
table() {
  perl -e '
    use strict; use warnings;
    use utf8;
    my ($rc, $lang, $notes) = @ARGV;
    binmode STDOUT, ":utf8"; binmode STDERR, ":utf8";
    my (%note, @ranges);
    open my $n, "<:utf8", $notes or die "$notes: $!";
    while (<$n>) {
      chomp; next if /^\s*(#|$)/;
      my ($ids, $text) = split /\t+/, $_, 2;
      my ($lo, $hi) = $ids =~ /^(\d+)(?:-(\d+))?$/ or die "$notes: bad line: $_\n";
      push @ranges, [$lo, $hi // $lo, $text];
    }
    my (%string, $current, $in);
    open my $r, "<", $rc or die "$rc: $!";
    while (<$r>) {
      $current = $1 if /^LANGUAGE (\d+),/;
      if (/^STRINGTABLE/) { $in = 1; next }
      if (/^END/) { $in = 0; next }
      next unless $in && $current == $lang;
      my ($id, $wide, $body) = /^\s*(\d+),\s*(L?)"(.*)"\s*$/ or next;
      $body =~ s/""/"/g;
      $body =~ s/\\x([0-9a-fA-F]{4})/chr(hex $1)/ge;
      $body =~ s/\\t/\t/g; $body =~ s/\\n/\n/g; $body =~ s/\\r//g; $body =~ s/\\\\/\\/g;
      $string{$id} = $body;
    }
    # Column headings in the language of the guide (LANGUAGE 17 is Japanese).
    print $lang == 17 ? "| 番号 | 文字列 | 意味と対処 |\n" : "| Id | Text | What it means, what to do |\n";
    print "|---|---|---|\n";
    for my $id (sort { $a <=> $b } keys %string) {
      my ($text) = map { $_->[2] } grep { $id >= $_->[0] && $id <= $_->[1] } @ranges;
      if (!defined $text) { print STDERR "messages: string $id has no explanation in $notes\n"; $text = "(not described yet)"; }
      next if $text eq "-";
      (my $shown = $string{$id}) =~ s/\|/\\|/g;
      $shown =~ s/\n/ /g;
      print "| $id | \"$shown\" | $text |\n";
    }
  ' "$1" "$2" "$3"
}

# splice <guide> <marker> <table file>: the guide with the table between its markers.
splice() {
  perl -e '
    my ($guide, $marker, $table) = @ARGV;
    local $/; open my $g, "<", $guide or die "$guide: $!"; my $text = <$g>;
    open my $t, "<", $table or die; my $rows = <$t>;
    $text =~ s/(<!-- $marker:begin -->\n).*?(<!-- $marker:end -->)/$1$rows$2/s or die "$guide: no $marker markers\n";
    print $text;
  ' "$1" "$2" "$3"
}

status=0
for lang in en ja; do
  number=9; guide=$root/docs/guide.md
  [ $lang = ja ] && { number=17; guide=$root/docs/guide.ja.md; }
  table "$work/manager.rc" $number "$root/docs/messages/$lang.tsv" > "$work/manager-$lang.md"
  table "$work/filemgr.rc" $number "$root/docs/messages/$lang.tsv" > "$work/filemgr-$lang.md"
  splice "$guide" manager-messages "$work/manager-$lang.md" > "$work/step.md"
  splice "$work/step.md" filemgr-messages "$work/filemgr-$lang.md" > "$work/guide-$lang.md"
  if [ $check = 1 ]; then
    if ! diff -u "$guide" "$work/guide-$lang.md"; then
      echo "messages: the table in ${guide#$root/} is out of date: run scripts/messages.sh" >&2
      status=1
    fi
  else
    cp "$work/guide-$lang.md" "$guide"
  fi
done
exit $status
