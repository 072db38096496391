#!/usr/bin/env bash
# The terminal emulators QUILLPAD is tried in, for the developer scripts
# that start them on a private X server (capture_keys.sh, terminals.sh):
# their Debian packages, how each starts a command, the settings that give
# back the keys each keeps, and the private X server, session bus and HOME
# they run with. Sourced, not run.

# The emulators, in the order the tables and the picture show them.
EMULATORS=(xterm gnome-terminal xfce4-terminal konsole kitty alacritty urxvt st mlterm)

# The Debian package of an emulator.
emulator_package() {
  case $1 in
    urxvt) echo rxvt-unicode ;;
    st) echo stterm ;;
    *) echo "$1" ;;
  esac
}

# The program that starts it.
emulator_program() {
  case $1 in
    st) echo stterm ;;
    *) echo "$1" ;;
  esac
}

# The installed version of its package (empty when it is not installed).
emulator_version() {
  dpkg-query -W -f='${Status} ${Version}' "$(emulator_package "$1")" 2>/dev/null |
    sed -n 's/^install ok installed //p'
}

# What the freed settings (emulator_free_keys) change, as the tables'
# headers say it.
emulator_freed_text() {
  case $1 in
    gnome-terminal) echo "F10: Preferences > General > 'Enable the menu accelerator key' off (gsettings org.gnome.Terminal.Legacy.Settings menu-accelerator-enabled false); Shift+F10: its context-menu binding removed in ~/.config/gtk-3.0/gtk.css" ;;
    xfce4-terminal) echo "F1 and F10: Preferences > Advanced > 'Disable help window shortcut key (F1 by default)' and 'Disable menu shortcut key (F10 by default)' (ShortcutsNoHelpkey=TRUE and ShortcutsNoMenukey=TRUE in ~/.config/xfce4/terminal/terminalrc, and the same in xfconf); Shift+F10: its context-menu binding removed in ~/.config/gtk-3.0/gtk.css" ;;
    konsole) echo "Shift+F1: WhatsThis=none under [Shortcuts] in ~/.config/kdeglobals" ;;
    mlterm) echo "Shift+F1..F7 and Ctrl+F1..F4: UNUSED= for each window feature in ~/.mlterm/key" ;;
    *) echo "nothing (it keeps none of these keys)" ;;
  esac
}

# A GTK 3 style sheet that takes the context menu off Shift+F10 (the
# terminal widget's popup-menu binding), for the VTE terminals.
write_gtk_unbinding() {
  mkdir -p "$1/.config/gtk-3.0"
  cat > "$1/.config/gtk-3.0/gtk.css" <<'EOF'
@binding-set QuillpadNoPopupMenu {
  unbind "<Shift>F10";
}
* {
  -gtk-key-bindings: QuillpadNoPopupMenu;
}
EOF
}

# emulator_free_keys NAME HOME: writes the settings that give back the keys
# the emulator keeps by default into the private HOME (run with the private
# session bus already started, for the settings kept in dconf and xfconf).
emulator_free_keys() {
  local name=$1 home=$2
  case $name in
    gnome-terminal)
      HOME=$home gsettings set org.gnome.Terminal.Legacy.Settings menu-accelerator-enabled false
      write_gtk_unbinding "$home"
      ;;
    xfce4-terminal)
      mkdir -p "$home/.config/xfce4/terminal"
      printf '[Configuration]\nShortcutsNoHelpkey=TRUE\nShortcutsNoMenukey=TRUE\n' >"$home/.config/xfce4/terminal/terminalrc"
      HOME=$home xfconf-query -c xfce4-terminal -p /shortcuts-no-helpkey -n -t bool -s true
      HOME=$home xfconf-query -c xfce4-terminal -p /shortcuts-no-menukey -n -t bool -s true
      write_gtk_unbinding "$home"
      ;;
    konsole)
      mkdir -p "$home/.config"
      printf '[Shortcuts]\nWhatsThis=none\n' > "$home/.config/kdeglobals"
      ;;
    mlterm)
      mkdir -p "$home/.mlterm"
      local feature
      for feature in OPEN_SCREEN HSPLIT_SCREEN VSPLIT_SCREEN NEXT_SCREEN PREV_SCREEN CLOSE_SCREEN \
        HEXPAND_SCREEN VEXPAND_SCREEN OPEN_PTY NEXT_PTY PREV_PTY; do
        echo "UNUSED=$feature"
      done > "$home/.mlterm/key"
      ;;
  esac
}

# emulator_command NAME COLUMNS ROWS COMMAND...: the command line that opens
# the emulator's window of COLUMNS x ROWS running COMMAND, with its default
# settings otherwise (a font size is set where the default does not fit
# the screen).
emulator_command() {
  local name=$1 columns=$2 rows=$3 size="$2x$3"
  shift 3
  case $name in
    xterm) printf '%s\0' xterm -geometry "$size" -e "$@" ;;
    gnome-terminal) printf '%s\0' gnome-terminal --wait "--geometry=$size" -- "$@" ;;
    xfce4-terminal) printf '%s\0' xfce4-terminal --disable-server "--geometry=$size" -x "$@" ;;
    konsole) printf '%s\0' konsole --nofork -p "TerminalColumns=$columns" -p "TerminalRows=$rows" -e "$@" ;;
    kitty) printf '%s\0' kitty -o "initial_window_width=${columns}c" -o "initial_window_height=${rows}c" -o remember_window_size=no "$@" ;;
    alacritty) printf '%s\0' alacritty -o "window.dimensions.columns=$columns" -o "window.dimensions.lines=$rows" -e "$@" ;;
    urxvt) printf '%s\0' urxvt -geometry "$size" -e "$@" ;;
    st) printf '%s\0' stterm -g "$size" -e "$@" ;;
    mlterm) printf '%s\0' mlterm -g "$size" -e "$@" ;;
  esac
}

# start_private_x DISPLAY WORK: starts Xvfb on DISPLAY (":71") with its log
# in WORK, and waits until it answers. Sets XVFB_PID.
start_private_x() {
  local display=$1 work=$2
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local tries
  for tries in $(seq 100); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on $display:" >&2
  cat "$work/xvfb.log" >&2
  return 1
}

# start_private_bus WORK: a session bus of its own (GNOME Terminal's server,
# dconf and xfconf are started on it). Sets DBUS_SESSION_BUS_ADDRESS and
# BUS_PID.
start_private_bus() {
  local work=$1
  dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.address")
  BUS_PID=$(head -n 1 "$work/bus.pid")
  export DBUS_SESSION_BUS_ADDRESS
}

# stop_pid PID...: ends each process and its process group (those that were
# started with setsid), then waits for the children among them.
stop_pid() {
  local pid
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    local tries
    for tries in $(seq 30); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# stop_session: ends what a capture or picture run started (the emulator,
# its session bus, the X server, named by EMULATOR_PID, BUS_PID and
# XVFB_PID) and removes its work folder $work; for trap ... EXIT.
stop_session() {
  stop_pid "$EMULATOR_PID"
  [ -n "$BUS_PID" ] && kill "$BUS_PID" 2>/dev/null
  stop_pid "$XVFB_PID"
  rm -rf "$work"
}

# emulator_window DISPLAY: the id of the one visible named window with a
# size (the emulator's), waiting up to 20 s for it.
emulator_window() {
  local display=$1 tries id
  for tries in $(seq 200); do
    for id in $(DISPLAY=$display xdotool search --onlyvisible --name '' 2>/dev/null); do
      local width
      width=$(DISPLAY=$display xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
      # kitty also maps an unnamed window of the screen's size.
      if [ -n "$width" ] && [ "$width" -gt 100 ] && [ -n "$(DISPLAY=$display xdotool getwindowname "$id" 2>/dev/null)" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}
