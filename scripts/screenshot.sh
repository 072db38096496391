#!/usr/bin/env bash
# Makes docs/screenshot.png: the calculator's main screen as a real terminal
# shows it. The calculator runs with a small tape in an xterm of 80 x 25 on
# a private X server (Xvfb) with a HOME of its own; the xterm window is
# captured (xwd) and converted to PNG (netpbm). Nothing of the user's own
# QUILLPAD files is read or touched.
#
#   scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

output=${1:-"$QUILLPAD_TOP/docs/screenshot.png"}

# The X server, the terminal, the window capture, the PNG converter and a
# font with the box-drawing characters, each installed only when missing.
SCREENSHOT_PACKAGES=(xvfb xterm x11-apps netpbm fonts-dejavu-core)
quillpad_install_packages_for "for the screenshot: an X server without a display, xterm, xwd to capture
 the window, netpbm to make the PNG, and the DejaVu fonts for the box-drawing characters" \
  "${SCREENSHOT_PACKAGES[@]}"

# The programs: an existing build keeps its own options; a first one builds
# only the programs.
quillpad_install_packages "${QUILLPAD_PACKAGES[@]}"
if [ -f "$QUILLPAD_TOP/build/CMakeCache.txt" ]; then
  quillpad_build "$QUILLPAD_TOP/build"
else
  quillpad_build "$QUILLPAD_TOP/build" -DQUILLPAD_TESTS=OFF -DQUILLPAD_BENCH=OFF
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpad-screenshot.XXXXXX")
xvfb_pid=""
xterm_pid=""
cleanup() {
  # The calculator ends with its terminal (SIGHUP) and saves into the
  # private HOME, which then goes.
  for pid in $xterm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Drive C: of the private HOME with the programs and a small tape: a note,
# a sum and, above the window, an earlier division whose result is in M.
# The screen-saver delay is 0, so that the saver never comes.
calc="$work/home/.local/share/quillpad/C/CALC"
mkdir -p "$calc"
install -m 0755 "$QUILLPAD_TOP/build/QUILLPAD.EXE" "$QUILLPAD_TOP/build/QP-HELP.PR1" "$calc/"
{
  # Delay, M, the six constant registers.
  printf '%s\r\n' 0 100 19 1.19 12 52 0 0
  for line in \
    "             1200   " \
    "               12  $(printf '\366')" \
    "              100  =" \
    "              100  M" \
    "                    " \
    "  Weekly shopping **" \
    "            12.49   " \
    "             8.75  +" \
    "            23.10  +" \
    "             4.66  +" \
    "               49  =" \
    "                    "; do
    printf '"%s"\r\n' "$line"
  done
} > "$calc/CALC.DAT"

# A private X server on a display that is free: Xvfb picks it and writes
# its number to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  display=$(tr -dc 0-9 <"$work/display")
  [ -n "$display" ] && break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

# The xterm: 80 x 25 cells, DejaVu Sans Mono, the sixteen colours of a PC's
# text mode, no scroll bar. Its title names the window for xwd.
title="quillpad-screenshot-$$"
vga=(000000 aa0000 00aa00 aa5500 0000aa aa00aa 00aaaa aaaaaa
     555555 ff5555 55ff55 ffff55 5555ff ff55ff 55ffff ffffff)
resources=()
for n in "${!vga[@]}"; do resources+=(-xrm "XTerm*color$n: #${vga[$n]}"); done
LC_ALL=C.UTF-8 xterm -geometry 80x25 -fa 'DejaVu Sans Mono' -fs 12 -bg black -fg '#aaaaaa' +sb -bw 0 \
  -T "$title" -xrm 'XTerm*allowTitleOps: false' "${resources[@]}" \
  -e env -u XDG_DATA_HOME HOME="$work/home" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  sh -c 'cd "$1" && exec ./QUILLPAD.EXE' sh "$calc" >"$work/xterm.log" 2>&1 &
xterm_pid=$!

# Drawn: the calculator holds the tape's lock (it takes it just before it
# draws), and two captures a moment apart are the same picture (the clock
# in the status bar may tick in between: then the next pair is compared).
capture() { xwd -silent -name "$title" -out "$1" 2>/dev/null; }
for _ in $(seq 100); do
  [ -e "$calc/CALC.LCK" ] && break
  sleep 0.1
done
[ -e "$calc/CALC.LCK" ] || { echo "the calculator did not start" >&2; cat "$work/xterm.log" >&2; exit 1; }
drawn=""
for _ in $(seq 50); do
  sleep 0.3
  capture "$work/a.xwd" || continue
  sleep 0.3
  capture "$work/b.xwd" || continue
  if cmp -s "$work/a.xwd" "$work/b.xwd"; then
    drawn=yes
    break
  fi
done
[ -n "$drawn" ] || { echo "the screen did not settle" >&2; exit 1; }

mkdir -p "$(dirname "$output")"
xwdtopnm "$work/b.xwd" 2>/dev/null | pnmtopng -compression 9 > "$output"
echo "Wrote $output ($(stat -c %s "$output") bytes)"
