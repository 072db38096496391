#!/usr/bin/env bash
# Reads the manual page as groff and man do and fails on any warning either
# prints: an unknown macro, a line that cannot be broken or adjusted, a
# character the output device lacks.
set -euo pipefail
page=${1:?usage: man_page_check.sh MANUAL_PAGE}

for tool in groff man; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (Debian: groff-base, man-db); the manual page is not checked"
    exit 77
  fi
done

status=0
# groff -z formats without output: everything it prints is a warning.
said=$(groff -man -ww -z "$page" 2>&1) || status=1
if [ -n "$said" ]; then
  printf 'groff -man -ww -z %s:\n%s\n' "$page" "$said"
  status=1
fi
# man as a reader runs it, with its preprocessors and the UTF-8 device.
said=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
  status=1
if [ -n "$said" ]; then
  printf 'man --warnings -l %s:\n%s\n' "$page" "$said"
  status=1
fi
[ "$status" -eq 0 ] && echo "$page: no warnings from groff or man"
exit "$status"
