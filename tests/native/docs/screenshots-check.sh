#!/usr/bin/env bash
# Proves that scripts/screenshots.sh works without making every picture: it
# takes the main window in both languages, and each picture must have the size
# of the committed one and show more than a blank.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$root/scripts/screenshots.sh" --only main "$out" >/dev/null
status=0
for lang in en ja; do
  made=$out/main-$lang.png committed=$root/docs/images/main-$lang.png
  if [ ! -s "$made" ]; then echo "no picture main-$lang.png" >&2; status=1; continue; fi
  size=$(identify -format '%wx%h' "$made") expected=$(identify -format '%wx%h' "$committed")
  [ "$size" = "$expected" ] || { echo "main-$lang.png is $size, the committed one $expected" >&2; status=1; }
  colours=$(identify -format '%k' "$made")
  [ "$colours" -gt 8 ] || { echo "main-$lang.png shows only $colours colours" >&2; status=1; }
done
exit $status
