#!/usr/bin/env bash
# Runs a Windows test program with an English and then with a Japanese user
# interface, in one prefix (the caller's); fails when either run fails.
#   each-language.sh WINE_RUN program.exe [args...]
set -u
run=$1
shift
status=0
"$run" -- "$@" || status=1
"$run" LANG=ja_JP.UTF-8 -- "$@" || status=1
exit $status
