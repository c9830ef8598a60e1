#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix.
#   wine-run.sh [VAR=value ...] -- program.exe [args...]
# The prefix is $PV_WINEPREFIX, or "wineprefix" beside the build tree that holds the program.
set -euo pipefail
envs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  envs+=("$1")
  # Wine takes its user-interface language from LC_ALL here; LANG alone is not enough.
  case "$1" in LANG=*) envs+=("LC_ALL=${1#LANG=}") ;; esac
  shift
done
[ "${1:-}" = "--" ] && shift
exe=$1; shift

if [ -z "${PV_WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$exe")" && pwd)
  while [ "$dir" != "/" ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  PV_WINEPREFIX="$dir/wineprefix"
fi
export WINEPREFIX=$PV_WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
"$(dirname "$0")/wine-prefix.sh" "$WINEPREFIX"
exec env ${envs[@]+"${envs[@]}"} wine "$exe" "$@"
