#!/usr/bin/env bash
# Makes docs/terminals.png: the calculator's main screen in every terminal
# emulator of scripts/emulators.sh that is installed, each with its default
# settings in an 80 x 25 window on a private X server (Xvfb, :70 and up)
# with a HOME of its own, one screenshot each, put together in a labelled
# grid with ImageMagick's montage. Nothing of the user's own files is read.
#
#   scripts/terminals.sh [OUTPUT.png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$QUILLPAD_TOP/scripts/emulators.sh"

output=${1:-"$QUILLPAD_TOP/docs/terminals.png"}

quillpad_install_packages_for "for the picture: an X server without a display, xdotool to find the windows,
 xwd to capture them, ImageMagick to put them together, the DejaVu fonts" \
  xvfb xdotool x11-utils x11-apps imagemagick fonts-dejavu-core
quillpad_install_packages "${QUILLPAD_PACKAGES[@]}"
if [ -f "$QUILLPAD_TOP/build/CMakeCache.txt" ]; then
  quillpad_build "$QUILLPAD_TOP/build"
else
  quillpad_build "$QUILLPAD_TOP/build" -DQUILLPAD_TESTS=OFF -DQUILLPAD_BENCH=OFF
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpad-terminals.XXXXXX")
XVFB_PID="" BUS_PID="" EMULATOR_PID=""
trap stop_session EXIT

# shot NAME DISPLAY: the main screen in one emulator, as $work/NAME.png.
shot() {
  local name=$1 display=$2
  local home="$work/$name-home"
  local calc="$home/.local/share/quillpad/C/CALC"
  mkdir -p "$calc" "$home/runtime"
  chmod 700 "$home/runtime"
  install -m 0755 "$QUILLPAD_TOP/build/QUILLPAD.EXE" "$QUILLPAD_TOP/build/QP-HELP.PR1" "$calc/"
  # The screen-saver delay 0 (no saver), M, the constants and a short tape.
  {
    printf '%s\r\n' 0 100 19 1.19 12 52 0 0
    for line in "            12.49   " "             8.75  +" "            23.10  +" "            44.34  ="; do
      printf '"%s"\r\n' "$line"
    done
  } >"$calc/CALC.DAT"
  start_private_x "$display" "$work"
  (
    # Each emulator as it comes: it sets COLORTERM itself where it has direct
    # colour; the calculator's own colour settings of this shell stay out.
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME SESSION_MANAGER COLORTERM QUILLPAD_COLORS NO_COLOR
    export HOME=$home XDG_RUNTIME_DIR=$home/runtime DISPLAY=$display LANG=C.UTF-8 LC_ALL=C.UTF-8
    export NO_AT_BRIDGE=1 GTK_A11Y=none
    BUS_PID=""
    trap '[ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null; stop_pid "$EMULATOR_PID"' EXIT
    start_private_bus "$work"
    local command=()
    mapfile -d '' command < <(emulator_command "$name" 80 25 sh -c 'cd "$1" && exec ./QUILLPAD.EXE' sh "$calc")
    setsid "${command[@]}" >"$work/$name.log" 2>&1 &
    EMULATOR_PID=$!
    local window
    window=$(emulator_window "$display") || { echo "$name shows no window" >&2; exit 1; }
    local tries
    for tries in $(seq 100); do
      [ -e "$calc/CALC.LCK" ] && break
      sleep 0.1
    done
    # Drawn: two captures a moment apart are the same picture.
    for tries in $(seq 40); do
      sleep 0.5
      xwd -silent -id "$window" -out "$work/a.xwd" 2>/dev/null || continue
      sleep 0.5
      xwd -silent -id "$window" -out "$work/b.xwd" 2>/dev/null || continue
      cmp -s "$work/a.xwd" "$work/b.xwd" && break
    done
    convert "xwd:$work/b.xwd" "$work/$name.png"
  )
  stop_pid "$XVFB_PID"
  XVFB_PID=""
}

pictures=()
# The first display; the next emulators take the next numbers up to :79.
display_number=${QUILLPAD_TERMINALS_DISPLAY:-70}
for name in "${EMULATORS[@]}"; do
  version=$(emulator_version "$name")
  if [ -z "$version" ]; then
    echo "$name: not installed (apt-get install $(emulator_package "$name")), left out"
    continue
  fi
  echo "$name $version"
  if shot "$name" ":$display_number" && [ -f "$work/$name.png" ]; then
    pictures+=(-label "$name $version" "$work/$name.png")
  else
    echo "  $name: no picture" >&2
  fi
  display_number=$(((display_number - 69) % 10 + 70))
done
[ ${#pictures[@]} -gt 0 ] || { echo "no emulator gave a picture" >&2; exit 1; }

mkdir -p "$(dirname "$output")"
montage "${pictures[@]}" -tile 3x -geometry '640x440>+10+10' -background '#202020' -fill white \
  -font DejaVu-Sans -pointsize 18 "$work/grid.png"
# A palette of 256 is plenty for text screens, at a fifth of the size.
convert "$work/grid.png" -colors 256 "PNG8:$output"
echo "Wrote $output ($(stat -c %s "$output") bytes)"
