#!/usr/bin/env bash
# Captures what each terminal emulator sends for the keys QUILLPAD uses and
# keeps it as tests/keys/<emulator>.txt, which key_tables_test decodes.
# Each emulator runs on a private X server (Xvfb on :70-:79), with a
# private HOME, session bus and settings, around a small raw-mode byte
# recorder (the keypad's application mode on, as QUILLPAD sets it, then
# stty raw and cat); xdotool types every key, each followed by
# Return, which marks where one key's bytes end. Two passes: one with the
# emulator's default settings finds the keys it keeps for itself (no
# Return arrives after them: the emulator is started again), one with the
# settings that give them back records the bytes.
#
#   scripts/capture_keys.sh [EMULATOR...]   (default: every installed one)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$QUILLPAD_TOP/scripts/emulators.sh"

quillpad_install_packages_for "for the key capture: an X server without a display, xdotool to type, xdpyinfo" \
  xvfb xdotool x11-utils

# The keys, as the tables name them and as xdotool types them.
KEY_NAMES=() KEY_STROKES=()
for n in 1 2 3 4 5 6 7 8 9 10; do KEY_NAMES+=("F$n"); KEY_STROKES+=("F$n"); done
for n in 1 2 3 4 5 6 7 8 9 10; do KEY_NAMES+=("Shift+F$n"); KEY_STROKES+=("shift+F$n"); done
for n in 1 2 3 4 5 6 7 8 9 10; do KEY_NAMES+=("Ctrl+F$n"); KEY_STROKES+=("ctrl+F$n"); done
for n in 1 2 3 4 5 6 7 8 9 0; do KEY_NAMES+=("Alt+$n"); KEY_STROKES+=("alt+$n"); done
for key in Up Down Left Right Home End PgUp:Prior PgDn:Next Insert Delete; do
  KEY_NAMES+=("${key%%:*}")
  KEY_STROKES+=("${key##*:}")
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quillpad-keys.XXXXXX")
XVFB_PID="" BUS_PID="" EMULATOR_PID=""
trap stop_session EXIT

# The bytes of a file in the tables' escaped form: \e for ESC, \xNN for
# every other byte outside printable ASCII and for the space and the
# backslash.
escaped_bytes() {
  od -An -v -tu1 "$1" | awk '{
    for (i = 1; i <= NF; ++i) {
      b = $i
      if (b == 27) printf "\\e"
      else if (b > 32 && b < 127 && b != 92) printf "%c", b
      else printf "\\x%02X", b
    }
  }'
}

# Count of the Return bytes the recorder of RUN has written.
returns_recorded() { [ -f "$1/rec" ] && tr -cd '\r' <"$1/rec" | wc -c || echo 0; }

# start_emulator NAME RUN: opens the emulator around the recorder, whose
# files go into the folder RUN, and gives it the keyboard focus.
start_emulator() {
  local name=$1 run=$2
  mkdir -p "$run"
  local command=()
  mapfile -d '' command < <(emulator_command "$name" 80 24 sh -c \
    'echo $$ > "$1/pid"; printf %s "$TERM" > "$1/term"; tput smkx; stty raw -echo; : > "$1/ready"; exec cat > "$1/rec"' sh "$run")
  setsid "${command[@]}" >"$run/emulator.log" 2>&1 &
  EMULATOR_PID=$!
  local tries
  for tries in $(seq 300); do
    [ -f "$run/ready" ] && break
    sleep 0.1
  done
  if [ ! -f "$run/ready" ]; then
    echo "$name did not start its command:" >&2
    cat "$run/emulator.log" >&2
    return 1
  fi
  local window
  window=$(emulator_window "$DISPLAY") || { echo "$name shows no window" >&2; return 1; }
  xdotool mousemove --window "$window" 10 10 windowfocus --sync "$window" 2>/dev/null || true
}

# stop_emulator RUN: ends the recorder (the emulator closes its window) and
# the emulator, and waits until no window is left.
stop_emulator() {
  local run=$1
  [ -f "$run/pid" ] && kill "$(cat "$run/pid")" 2>/dev/null
  stop_pid "$EMULATOR_PID"
  EMULATOR_PID=""
  local tries
  for tries in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '' 2>/dev/null)" ] && return 0
    sleep 0.1
  done
}

# press_keys NAME PASS: types every key into the emulator; prints one line
# a key: its name and its bytes escaped, or "kept" when nothing came before
# the Return after it, or no Return within 3 s (the emulator took the key,
# and maybe the Return: it is then started again).
press_keys() {
  local name=$1 pass=$2 runs=0 run="" expected=0 i
  for i in "${!KEY_NAMES[@]}"; do
    if [ -z "$run" ]; then
      runs=$((runs + 1))
      run="$work/$name-$pass-$runs"
      start_emulator "$name" "$run"
      expected=0
    fi
    # A chord holds its modifier down a moment around the key: alacritty
    # reads the modifiers from the keyboard state that follows the press.
    local stroke=${KEY_STROKES[$i]}
    if [[ $stroke == *+* ]]; then
      xdotool keydown "${stroke%%+*}" sleep 0.1 key "${stroke#*+}" sleep 0.1 keyup "${stroke%%+*}" key Return
    else
      xdotool key "$stroke" Return
    fi
    expected=$((expected + 1))
    local tries got=""
    for tries in $(seq 60); do
      if [ "$(returns_recorded "$run")" -ge "$expected" ]; then
        got=yes
        break
      fi
      sleep 0.05
    done
    if [ -n "$got" ]; then
      # The bytes between the Return before and this one.
      awk -v n="$expected" 'BEGIN { RS = "\r"; ORS = "" } NR == n { print }' "$run/rec" >"$run/key"
      if [ -s "$run/key" ]; then
        printf '%s %s\n' "${KEY_NAMES[$i]}" "$(escaped_bytes "$run/key")"
      else
        # Taken without a trace: only the Return came.
        printf '%s kept\n' "${KEY_NAMES[$i]}"
      fi
    else
      printf '%s kept\n' "${KEY_NAMES[$i]}"
      stop_emulator "$run"
      run=""
    fi
  done
  [ -n "$run" ] && { cat "$run/term" >"$work/$name.term"; stop_emulator "$run"; }
  return 0
}

# capture NAME DISPLAY: both passes for one emulator; writes its table.
capture() {
  local name=$1 display=$2
  local version
  version=$(emulator_version "$name")
  if [ -z "$version" ]; then
    echo "$name: not installed (apt-get install $(emulator_package "$name")), skipped"
    return 0
  fi
  echo "$name $version on $display"
  start_private_x "$display" "$work"
  local pass
  for pass in default freed; do
    (
      home="$work/$name-$pass-home"
      mkdir -p "$home" "$home/runtime"
      chmod 700 "$home/runtime"
      unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME SESSION_MANAGER
      export HOME=$home XDG_RUNTIME_DIR=$home/runtime DISPLAY=$display LANG=C.UTF-8 LC_ALL=C.UTF-8
      export NO_AT_BRIDGE=1 GTK_A11Y=none
      BUS_PID=""
      trap '[ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null; stop_pid "$EMULATOR_PID"' EXIT
      start_private_bus "$work"
      [ "$pass" = freed ] && emulator_free_keys "$name" "$home"
      press_keys "$name" "$pass" >"$work/$name.$pass"
    )
  done
  stop_pid "$XVFB_PID"
  XVFB_PID=""

  local kept
  kept=$(awk '$2 == "kept" { printf "%s%s", sep, $1; sep = " " }' "$work/$name.default")
  local term
  term=$(cat "$work/$name.term" 2>/dev/null || echo unknown)
  local table="$QUILLPAD_TOP/tests/keys/$name.txt"
  mkdir -p "$(dirname "$table")"
  {
    echo "# What $name sends for QUILLPAD's keys, captured by scripts/capture_keys.sh"
    echo "# (typed with xdotool into a raw-mode recorder under Xvfb)."
    echo "# emulator: $name"
    echo "# package: $(emulator_package "$name") $version"
    echo "# TERM: $term"
    echo "# kept by default: ${kept:-none}"
    echo "# freed: $(emulator_freed_text "$name")"
    echo "# key bytes TERM (bytes: \\e is ESC, \\xNN any other byte; \"kept\": the emulator still took it)"
    awk -v term="$term" '{ print $1, $2, term }' "$work/$name.freed"
  } >"$table"
  echo "  kept by default: ${kept:-none}; wrote $table"
  local still
  still=$(awk '$2 == "kept" { printf " %s", $1 }' "$work/$name.freed")
  [ -z "$still" ] || echo "  still kept with the freed settings:$still"
}

names=("$@")
[ ${#names[@]} -eq 0 ] && names=("${EMULATORS[@]}")
# The first display; the next emulators take the next numbers up to :79.
display_number=${QUILLPAD_CAPTURE_DISPLAY:-70}
for name in "${names[@]}"; do
  capture "$name" ":$display_number"
  display_number=$(((display_number - 69) % 10 + 70))
done
