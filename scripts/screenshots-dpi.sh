#!/usr/bin/env bash
# The guide's pictures of a screen of higher resolution (default 144 DPI, 150 %):
# the gate, the main dialog, the batch dialog, the progress window of an
# unattended run and the file manager, in both languages, as
# docs/images/<name>-<dpi>dpi-<language>.png. The other pictures of
# scripts/screenshots.sh are made in passing and left out.
#   scripts/screenshots-dpi.sh [DPI]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dpi=${1:-144}
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
# The scenes that take these pictures: the others click at fixed offsets, which
# a larger screen moves.
PV_DPI=$dpi PV_SCENES="gate main batch filemgr unattended" bash "$root/scripts/screenshots.sh" "$made" >/dev/null
for name in gate main batch batch-progress filemgr; do
  for lang in en ja; do
    cp "$made/$name-$lang.png" "$root/docs/images/$name-${dpi}dpi-$lang.png"
    echo "docs/images/$name-${dpi}dpi-$lang.png"
  done
done
