# Sourced by scripts/screenshots.sh and scripts/demo.sh: pictures of windows in
# Wine's virtual desktop, cropped to their frames. Needs the function `ui` (the
# UI driver) and a scratch folder in $work.

# Where the virtual desktop sits on the X screen: window rectangles are relative to it.
desktop_origin() {
  xwininfo -root -tree | awk '/Wine desktop/ { split($NF, p, "+"); print p[2], p[3]; exit }'
}

# shot_file <file> <window> [<window>...]: the union of the windows' frames as a
# palette PNG without time stamps, taken once two pictures in a row agree (the
# last paint has reached the screen).
shot_file() {
  local file=$1 x0 y0 left=99999 top=99999 right=0 bottom=0 x y w h window
  shift
  read -r x0 y0 < <(desktop_origin)
  for window in "$@"; do
    read -r x y w h < <(ui rect "$window")
    (( x < left )) && left=$x
    (( y < top )) && top=$y
    (( x + w > right )) && right=$((x + w))
    (( y + h > bottom )) && bottom=$((y + h))
  done
  # The pointer out of the way: a button under it would show as hovered.
  xdotool mousemove 0 0
  local size="$((right - left))x$((bottom - top))" previous=
  for _ in $(seq 1 20); do
    sleep 0.3
    import -window root -crop "$size+$((x0 + left))+$((y0 + top))" +repage -depth 8 "rgb:$work/now.rgb"
    if [ -n "$previous" ] && cmp -s "$work/now.rgb" "$previous"; then break; fi
    cp "$work/now.rgb" "$work/before.rgb"
    previous=$work/before.rgb
  done
  convert -size "$size" -depth 8 "rgb:$work/now.rgb" -strip -define png:exclude-chunks=date,time "PNG8:$file"
}

# use_tahoma yes|no: whether the prefix offers the Tahoma of fonts-wine. English
# dialogs then get Windows' metrics; Japanese ones must not have it: it holds no
# Japanese glyphs and Wine links it only to fonts that are absent here, so title
# bars, message boxes and common dialogs would show empty boxes.
use_tahoma() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts aside=$WINEPREFIX/tahoma-aside f
  mkdir -p "$aside"
  for f in tahoma.ttf tahomabd.ttf; do
    if [ "$1" = yes ]; then
      [ -f "$aside/$f" ] && mv "$aside/$f" "$fonts/$f"
    else
      [ -f "$fonts/$f" ] && mv "$fonts/$f" "$aside/$f"
    fi
  done
  return 0
}
