#!/usr/bin/env bash
# Sourced: makes sure DISPLAY names a running X server, starting Xvfb on a free display if needed.
# Sets PV_XVFB_PID when it started one.
pv_start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 90 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
      Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      PV_XVFB_PID=$!
      export DISPLAY=:$n
      for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}
