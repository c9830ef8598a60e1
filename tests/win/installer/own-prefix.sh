#!/usr/bin/env bash
# Runs a Windows test program under Wine in a prefix of its own, made afresh for
# the run (a machine on which nothing has been installed) and ended after it.
#   own-prefix.sh WINE_RUN PREFIX program.exe [args...]
set -euo pipefail
wine_run=$1 prefix=$2
shift 2
stop_server() { WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true; }
stop_server
rm -rf "$prefix" "$prefix.lock"
trap stop_server EXIT
PV_WINEPREFIX=$prefix "$wine_run" -- "$@"
