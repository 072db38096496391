#!/usr/bin/env bash
# Sets everything up, installs QUILLPAD into drive C:'s CALC folder and
# starts the calculator.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

quillpad_install_packages "${QUILLPAD_PACKAGES[@]}"
quillpad_build "$QUILLPAD_TOP/build" -DQUILLPAD_TESTS=OFF -DQUILLPAD_BENCH=OFF

calc_dir="$(quillpad_drive_root)/C/CALC"
mkdir -p "$calc_dir"
install -m 0755 "$QUILLPAD_TOP/build/QUILLPAD.EXE" "$QUILLPAD_TOP/build/QP-HELP.PR1" "$calc_dir/"
# An existing CALC.DAT holds the user's tape: it is never overwritten.
[ -e "$calc_dir/CALC.DAT" ] || : > "$calc_dir/CALC.DAT"

cd "$calc_dir"
exec "$calc_dir/QUILLPAD.EXE"
