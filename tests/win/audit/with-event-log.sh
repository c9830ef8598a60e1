#!/usr/bin/env bash
# Runs a Windows test program with Wine's event log channel on. Wine writes the
# events of every process the test starts on its stderr; that goes to a file
# which the test reads, named to it by PV_EVENT_LOG (a Windows path).
#   with-event-log.sh WINE_RUN LOG [VAR=value ...] -- program.exe [args...]
set -euo pipefail
wine_run=$1 log=$2
shift 2
mkdir -p "$(dirname "$log")"
: > "$log"
status=0
PV_EVENT_LOG="Z:${log//\//\\}" WINEDEBUG=+eventlog "$wine_run" "$@" 2>"$log" || status=$?
# A failure shows the events and Wine's messages behind it.
[ "$status" -eq 0 ] || grep -v ':fixme:\(imm\|event\|security\|ntlm\)' "$log" | tail -80 >&2
exit "$status"
