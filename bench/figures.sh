#!/usr/bin/env bash
# Side-by-side figures of QUILLPAD and tapecalc (a different curses
# calculator from Debian, used only as a peer for measuring), each run on
# pseudo-terminals of the tool's own: start times, bytes per key, idle CPU,
# memory, shared objects, a burst of keys. Installs tapecalc when it is
# missing, builds the tool into the build folder and runs it.
# Usage: bench/figures.sh [--build DIR] [--quick] [other options of the tool]
#   --build DIR   the QUILLPAD build folder (default: build); the tool is
#                 built there (QUILLPAD_BENCH=ON)
#   --quick       3 repetitions and 5 s of idle, to try it out
#   --repetitions N, --idle SECONDS, --no-tmux-check: passed to the tool
# The default run takes about 20 minutes (15 repetitions, 30 s of idle each).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"

build="$QUILLPAD_TOP/build"
pass=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    *) pass+=("$1"); shift ;;
  esac
done
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

# tapecalc is the peer; tmux only checks the terminal model once against a
# real terminal.
quillpad_install_packages_for "tapecalc: the peer the figures are measured against; tmux: to check the
 terminal model once against a real terminal" tapecalc tmux

cmake -S "$QUILLPAD_TOP" -B "$build" -G Ninja -DQUILLPAD_BENCH=ON >/dev/null
cmake --build "$build" --parallel --target calculator helpviewer quillpad_figures >/dev/null

version=$(sed -n 's/^project(QUILLPAD VERSION \([0-9.]*\).*/\1/p' "$QUILLPAD_TOP/CMakeLists.txt")
revision=$(git -C "$QUILLPAD_TOP" describe --always --dirty 2>/dev/null || echo "no git revision")
exec "$build/quillpad_figures" --build "$build" --quillpad-version "${version:+$version, }git $revision" "${pass[@]}"
