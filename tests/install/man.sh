#!/usr/bin/env bash
# The man page renders without a warning from groff (all warnings on).
set -euo pipefail
page=$1
if ! command -v groff >/dev/null; then
  echo "this test needs groff (the Debian package groff-base) to render the man page"
  exit 1
fi
warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then echo "$warnings"; exit 1; fi
if command -v man >/dev/null; then
  warnings=$(MANROFFOPT=-ww man -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then echo "$warnings"; exit 1; fi
fi
echo "man page renders cleanly"
