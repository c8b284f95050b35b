#!/usr/bin/env bash
# A Windows run ended by Ctrl-C leaves no temporary file (setxfer-console-event,
# which see). Wine gives a program a console when it runs on a terminal:
# script(1) lends it one. (Run from CTest, Wine 8 does not deliver the event
# to the writer; from a shell it does.)
#   tests/windows/ctrl_c.sh WINDOWS_BUILD
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script -qec "'$build/wine.sh' '$build/tests/setxfer-console-event.exe' 'Z:$work/folder'" /dev/null </dev/null >"$work/log" || {
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$work/log" | tr -d '\r'
  echo "ctrl_c.sh: FAILED"
  exit 1
}
echo "ctrl_c.sh: a run ended by Ctrl-C under Wine left no temporary file"
