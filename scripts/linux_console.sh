#!/usr/bin/env bash
# Runs the calculator on a real Linux console: boots Debian's kernel in qemu
# with a small initramfs of its own (busybox, the two programs and what they
# need, a drive C: with a small tape), on the VGA text console and on the
# framebuffer console (bochs DRM), with the kernel's keymap and font and with
# Debian's console keymap (ckbcomp) and fonts (console-setup). For each, it
# records what the console reports about its function keys and its font,
# takes screenshots through qemu's monitor, types keys with sendkey and reads
# back the tape the calculator saved.
#
#   scripts/linux_console.sh [--update] [RUN...]
#
# The runs: vga-kernel, fb-kernel (the kernel's keymap and font on the VGA
# text and the framebuffer console), vga-debian (Debian's keymap with
# Lat15-Fixed16), fb-debian (Debian's keymap with Uni2-Fixed16) and
# vga-debian-strings (Debian's keymap with strings loaded for the keys it
# leaves silent, as the README shows); all five when none is named.
#
# Everything goes to build/linux-console/out/ or $QUILLPAD_CONSOLE_OUT
# (screenshots, the recordings, the checks of the keys, each boot's serial
# and monitor logs); --update also copies the
# recordings to tests/console/ and the main screenshots to docs/. A developer's
# tool: it takes a few minutes and needs no display.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

update=""
[ "${1:-}" = --update ] && { update=yes; shift; }
all_runs=(vga-kernel fb-kernel vga-debian fb-debian vga-debian-strings)
runs=("$@")
[ ${#runs[@]} -eq 0 ] && runs=("${all_runs[@]}")
for name in "${runs[@]}"; do
  [[ " ${all_runs[*]} " == *" $name "* ]] ||
    { echo "usage: scripts/linux_console.sh [--update] [${all_runs[*]}]..." >&2; exit 2; }
done
[ -n "$update" ] && [ ${#runs[@]} -ne ${#all_runs[@]} ] &&
  { echo "--update takes all the runs" >&2; exit 2; }

CONSOLE_PACKAGES=(qemu-system-x86 busybox-static kbd console-setup netpbm)
quillpad_install_packages_for "for the Linux console run: qemu to boot a kernel, busybox for the small
 system inside, kbd and console-setup for Debian's console keymap and fonts, netpbm for the PNGs" \
  "${CONSOLE_PACKAGES[@]}"
quillpad_install_packages "${QUILLPAD_PACKAGES[@]}"
if [ -f "$QUILLPAD_TOP/build/CMakeCache.txt" ]; then
  quillpad_build "$QUILLPAD_TOP/build"
else
  quillpad_build "$QUILLPAD_TOP/build" -DQUILLPAD_TESTS=OFF -DQUILLPAD_BENCH=OFF
fi

cache="$QUILLPAD_TOP/build/linux-console"
out=${QUILLPAD_CONSOLE_OUT:-"$cache/out"}
mkdir -p "$cache" "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillpad-console.XXXXXX")
qemu_pid=""
monitor_pid=""
stop_qemu() {
  for pid in $qemu_pid $monitor_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  qemu_pid=""
  monitor_pid=""
}
cleanup() {
  stop_qemu
  rm -rf "$work"
}
trap cleanup EXIT

# --- The kernel: Debian's, unpacked (never installed on this machine) ------
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null |
  awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
[ -n "$kernel_package" ] || { echo "apt-cache knows no linux-image-amd64 (run apt-get update)" >&2; exit 1; }
kernel_root="$cache/$kernel_package"
if [ ! -d "$kernel_root/boot" ]; then
  (cd "$work" && apt-get download "$kernel_package" >/dev/null 2>&1) ||
    { echo "apt-get download $kernel_package failed" >&2; exit 1; }
  rm -rf "$kernel_root.part"
  dpkg -x "$work"/"$kernel_package"_*.deb "$kernel_root.part"
  mv "$kernel_root.part" "$kernel_root"
fi
kernel=$(ls "$kernel_root"/boot/vmlinuz-*)
kernel_release=${kernel##*/vmlinuz-}
modules="$kernel_root/lib/modules/$kernel_release/kernel"

package_version() { dpkg-query -W -f='${Version}' "$1"; }
kernel_deb_version=$(apt-cache policy "$kernel_package" | awk '/Candidate:/ { print $2 }')
busybox_version=$(package_version busybox-static)
kbd_version=$(package_version kbd)
console_setup_version=$(package_version console-setup)
keyboard_version=$(package_version keyboard-configuration)

# --- The initramfs --------------------------------------------------------
root="$work/root"
mkdir -p "$root"/{bin,dev,proc,sys,tmp,modules,share,lib64,lib/x86_64-linux-gnu}
cp /bin/busybox "$root/bin/busybox"

# A program and the shared libraries it loads, at the same paths as here.
add_program() {
  local program=$1 target=$2
  install -D -m 0755 "$program" "$root$target"
  ldd "$program" | awk '/=> \// { print $3 } /^\t\/lib/ { print $1 }' | while read -r library; do
    [ -e "$root$library" ] || install -D -m 0755 "$(readlink -f "$library")" "$root$library"
  done
}
calc=/root/.local/share/quillpad/C/CALC
add_program "$QUILLPAD_TOP/build/QUILLPAD.EXE" "$calc/QUILLPAD.EXE"
add_program "$QUILLPAD_TOP/build/QP-HELP.PR1" "$calc/QP-HELP.PR1"
add_program /usr/bin/loadkeys /bin/loadkeys
add_program /usr/bin/setfont /bin/setfont

# The recorder, static so that it needs nothing more.
g++ -std=c++20 -O2 -Wall -Wextra -static -o "$root/bin/linux_console_record" \
  "$QUILLPAD_TOP/scripts/linux_console_record.cpp"

# The terminfo entry and the UTF-8 locale the calculator falls back to.
linux_terminfo=$(for dir in /etc/terminfo /lib/terminfo /usr/share/terminfo; do
  [ -e "$dir/l/linux" ] && { echo "$dir/l/linux"; break; }; done)
[ -n "$linux_terminfo" ] || { echo "no terminfo entry for linux (ncurses-base)" >&2; exit 1; }
install -D -m 0644 "$linux_terminfo" "$root$linux_terminfo"
mkdir -p "$root/usr/lib/locale"
cp -a /usr/lib/locale/C.utf8 "$root/usr/lib/locale/"

# Debian's console keymap as setupcon makes it for a US keyboard, and two
# of console-setup's fonts: Lat15 (256 glyphs, the default for Western
# languages) and Uni2 (512 glyphs).
LC_ALL=C.UTF-8 ckbcomp -model pc105 us > "$root/share/debian.kmap"
debian_fonts=(Lat15-Fixed16 Uni2-Fixed16)
for font in "${debian_fonts[@]}"; do cp "/usr/share/consolefonts/$font.psf.gz" "$root/share/"; done
# Strings for the keys Debian's keymap leaves without one (Shift+F9,
# Shift+F10, Ctrl+F1 ... Ctrl+F10: its keysyms F21, F22, F25 ... F34), the
# ones xterm sends, loaded on top of it.
cat > "$root/share/strings.kmap" <<'KEYMAP'
string F21 = "\033[20;2~"
string F22 = "\033[21;2~"
string F25 = "\033[1;5P"
string F26 = "\033[1;5Q"
string F27 = "\033[1;5R"
string F28 = "\033[1;5S"
string F29 = "\033[15;5~"
string F30 = "\033[17;5~"
string F31 = "\033[18;5~"
string F32 = "\033[19;5~"
string F33 = "\033[20;5~"
string F34 = "\033[21;5~"
KEYMAP

# The bochs DRM driver and the modules it needs, in the order to load them
# (each module's .modinfo names those it depends on).
module_path() { find "$modules" -name "$1.ko" -print -quit; }
module_depends() {
  objcopy -O binary --only-section=.modinfo "$(module_path "$1")" /dev/stdout |
    tr '\0' '\n' | sed -n 's/^depends=//p' | tr ',' ' '
}
declare -A module_added=()
add_module() {
  local name=$1 dependency
  [ -n "${module_added[$name]:-}" ] && return 0
  module_added[$name]=yes
  for dependency in $(module_depends "$name"); do add_module "$dependency"; done
  cp "$(module_path "$name")" "$root/modules/"
  echo "$name" >> "$root/modules/order"
}
add_module bochs

# Drive C: with a small tape and six constant registers that tell each
# other apart (11, 22, ... 66); the screen-saver delay is 0 (never).
{
  printf '%s\r\n' 0 100 11 22 33 44 55 66
  for line in \
    "  Weekly shopping **" \
    "            12.49   " \
    "             8.75  +" \
    "            23.10  +" \
    "             4.66  +" \
    "               49  =" \
    "                    "; do
    printf '"%s"\r\n' "$line"
  done
} > "$root$calc/CALC.DAT"

cat > "$root/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
fb=0 keys=kernel font=""
for arg in $(cat /proc/cmdline); do
  case $arg in
    quillpad.fb=*) fb=${arg#*=} ;;
    quillpad.keys=*) keys=${arg#*=} ;;
    quillpad.font=*) font=${arg#*=} ;;
  esac
done
say() { echo "$*" > /dev/ttyS0; }
say "@@ uname $(uname -r) $(uname -v)"
if [ "$fb" = 1 ]; then
  for module in $(cat /modules/order); do insmod "/modules/$module.ko" || say "@@ insmod $module failed"; done
  for _ in $(seq 100); do [ -e /sys/class/graphics/fbcon ] && [ -e /dev/fb0 ] && break; sleep 0.1; done
fi
say "@@ console $(cat /sys/class/tty/tty0/active) $(cat /sys/class/vtconsole/vtcon*/name | tr '\n' ';')"
case $keys in debian*) loadkeys /share/debian.kmap > /dev/ttyS0 2>&1 || say "@@ loadkeys failed" ;; esac
[ "$keys" = debian-strings ] && { loadkeys /share/strings.kmap > /dev/ttyS0 2>&1 || say "@@ loadkeys failed"; }
[ -n "$font" ] && { setfont -C /dev/tty1 "/share/$font.psf.gz" > /dev/ttyS0 2>&1 || say "@@ setfont failed"; }
say "@@ begin keys"; linux_console_record keys /dev/tty1 > /dev/ttyS0 2>&1; say "@@ end"
say "@@ begin font"; linux_console_record font /dev/tty1 > /dev/ttyS0 2>&1; say "@@ end"
say "@@ size $(stty -F /dev/tty1 size)"

# Rounds: each starts the calculator on tty1 with the same drive C: (the
# tape, no exports); after it ends, what it left (CALC.DAT, exported .TXT
# files) goes to the serial line, and Enter on tty1 starts the next round.
calc=/root/.local/share/quillpad/C/CALC
cp "$calc/CALC.DAT" /share/CALC.DAT
cd "$calc"
round=0
while :; do
  round=$((round + 1))
  rm -f CALC.DAT CALC.RCV CALC.LCK ./*.TXT
  cp /share/CALC.DAT CALC.DAT
  printf '\033[H\033[2J# cd C:\\CALC && QUILLPAD.EXE\n' > /dev/tty1
  HOME=/root TERM=linux LANG=C.UTF-8 setsid -c sh -c 'exec ./QUILLPAD.EXE' < /dev/tty1 > /dev/tty1 2>&1 &
  calculator=$!
  # Which program the process runs: the calculator and the help viewer
  # replace each other in it.
  (
    last=""
    while kill -0 $calculator 2>/dev/null; do
      exe=$(readlink /proc/$calculator/exe)
      [ -n "$exe" ] && [ "$exe" != "$last" ] && say "@@ round $round runs ${exe##*/}"
      last=$exe
      sleep 0.1
    done
  ) &
  watcher=$!
  for _ in $(seq 300); do [ -e CALC.LCK ] && break; sleep 0.1; done
  say "@@ ready $round"
  wait $calculator
  status=$?
  wait $watcher
  say "@@ exit $round $status"
  say "@@ begin tape $round"
  cat CALC.DAT > /dev/ttyS0
  for file in ./*.TXT; do [ -e "$file" ] && say "file ${file#./}"; done
  say "@@ end"
  say "@@ done $round"
  read -r _ < /dev/tty1
done
EOF
chmod 0755 "$root/init"
(cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) > "$work/initrd.gz"

# --- One boot -------------------------------------------------------------
accel=()
[ -r /dev/kvm ] && [ -w /dev/kvm ] && accel=(-enable-kvm -cpu host)

monitor() { printf '%s\n' "$*" >&7; }

# boot NAME FB KEYS FONT: starts qemu; the guest says "@@ ready" on its
# serial line once the calculator holds its tape. Where KVM is there but the
# guest does not start under it (nested virtualisation that hangs), the boot
# is made again in software emulation, and so are the later ones.
boot() {
  start_qemu "$@"
  if [ ${#accel[@]} -gt 0 ] && ! wait_serial_prefix "@@ uname " 30; then
    echo "the guest did not start under KVM; software emulation from here on"
    stop_qemu
    accel=()
    start_qemu "$@"
  fi
  wait_serial_prefix "@@ uname " 120 || fail_serial "the guest did not start"
  wait_serial "@@ ready 1" 300
}

start_qemu() {
  local name=$1 fb=$2 keys=$3 font=$4 append
  serial="$out/$name.serial.log"
  : > "$serial"
  append="console=tty1 quiet loglevel=0 quillpad.fb=$fb quillpad.keys=$keys"
  # QUILLPAD_CONSOLE_KERNEL_LOG=1: the kernel's messages on the serial line too.
  [ "${QUILLPAD_CONSOLE_KERNEL_LOG:-}" = 1 ] &&
    append="console=ttyS0,115200 console=tty1 loglevel=7 quillpad.fb=$fb quillpad.keys=$keys"
  [ "$fb" = 0 ] && append="$append nomodeset"
  # 640 x 400 with an 8 x 16 font is the 80 x 25 the calculator draws.
  [ "$fb" = 1 ] && append="$append video=640x400"
  [ -n "$font" ] && append="$append quillpad.font=$font"
  rm -f "$work/monitor.in" "$work/monitor.out"
  mkfifo "$work/monitor.in" "$work/monitor.out"
  qemu-system-x86_64 "${accel[@]}" -m 512 -nodefaults -vga std -display none -no-reboot -nic none \
    -kernel "$kernel" -initrd "$work/initrd.gz" -append "$append" \
    -serial "file:$serial" -chardev "pipe,id=monitor,path=$work/monitor" -mon chardev=monitor \
    >"$out/$name.qemu.log" 2>&1 &
  qemu_pid=$!
  exec 7<>"$work/monitor.in"
  cat 0<>"$work/monitor.out" > "$out/$name.monitor.log" &
  monitor_pid=$!
}

fail_serial() {
  echo "$1; its serial line:" >&2
  cat "$serial" >&2
  exit 1
}

# wait_serial_prefix TEXT SECONDS: true once a line starting with TEXT came.
wait_serial_prefix() {
  local tries=$(($2 * 10))
  for _ in $(seq "$tries"); do
    tr -d '\r' < "$serial" | grep -q "^$1" && return 0
    kill -0 "$qemu_pid" 2>/dev/null || fail_serial "qemu ended ($(cat "$out"/*.qemu.log))"
    sleep 0.1
  done
  return 1
}

# wait_serial LINE SECONDS
wait_serial() {
  local tries=$(($2 * 10))
  for _ in $(seq "$tries"); do
    tr -d '\r' < "$serial" | grep -q -F -x "$1" && return 0
    kill -0 "$qemu_pid" 2>/dev/null || fail_serial "qemu ended ($(cat "$out"/*.qemu.log))"
    sleep 0.1
  done
  fail_serial "no \"$1\" from the guest"
}

# dump FILE.ppm: one screendump, complete.
dump() {
  rm -f "$1"
  monitor "screendump $1"
  local size=-1 now
  for _ in $(seq 100); do
    sleep 0.1
    now=$(stat -c %s "$1" 2>/dev/null || echo -1)
    [ "$now" -gt 0 ] && [ "$now" = "$size" ] && return 0
    size=$now
  done
  echo "no screendump" >&2
  exit 1
}

# shot NAME: waits until two screendumps a moment apart are the same
# picture but for a blinking cursor or a tick of the clock, and keeps the
# second as out/NAME.png.
shot() {
  for _ in $(seq 30); do
    dump "$work/a.ppm"
    sleep 0.4
    dump "$work/b.ppm"
    # The same but for a few pixels: the blinking cursor, a digit of the
    # clock (fewer than 200 pixels, 3 bytes each).
    if [ "$(cmp -l "$work/a.ppm" "$work/b.ppm" | wc -l)" -le 600 ]; then
      pnmtopng -compression 9 "$work/b.ppm" > "$out/$1.png" 2>/dev/null
      return 0
    fi
  done
  pnmtopng "$work/a.ppm" > "$out/$1-unsettled-a.png" 2>/dev/null
  pnmtopng "$work/b.ppm" > "$out/$1-unsettled-b.png" 2>/dev/null
  echo "the screen did not settle for $1 (out/$1-unsettled-*.png)" >&2
  exit 1
}

# keys KEY...: qemu's key names (ctrl-f1, shift-f3, kp_5, ...), one at a
# time. A Shift or Ctrl chord with a function key is held for 250 ms, as a
# hand holds it: where the console sends Ctrl+Fn as Fn, the calculator asks
# which modifiers are held when the key's string arrives, and under
# emulation that can be later than qemu's 100 ms.
keys() {
  local key
  for key in "$@"; do
    case $key in
      shift-f* | ctrl-f*) monitor "sendkey $key 250"; sleep 0.4 ;;
      *) monitor "sendkey $key"; sleep 0.15 ;;
    esac
  done
}

# type TEXT: digits, letters, '.', '+', '-', '*', '/', '=' and spaces.
type_text() {
  local text=$1 i c
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      [0-9a-z]) keys "$c" ;;
      [A-Z]) keys "shift-${c,,}" ;;
      .) keys dot ;;
      +) keys shift-equal ;;
      -) keys minus ;;
      '*') keys shift-8 ;;
      /) keys slash ;;
      =) keys equal ;;
      ' ') keys spc ;;
    esac
  done
}

# section NAME: the lines between "@@ begin NAME" and the next "@@ end".
section() {
  tr -d '\r' < "$serial" | awk -v name="$1" '$0 == "@@ end" { on = 0 } on { print } $0 == "@@ begin " name { on = 1 }'
}

# wait_quiet LINE SECONDS: true once LINE came, false after SECONDS.
wait_quiet() {
  local tries=$(($2 * 10))
  for _ in $(seq "$tries"); do
    tr -d '\r' < "$serial" | grep -q -F -x "$1" && return 0
    sleep 0.1
  done
  return 1
}

# end_round: Esc until the calculator has ended (a box, a prompt or the help
# viewer takes an Esc of its own first, a question of the loans an Esc and
# then Enter); the round's results are then on the serial line.
end_round() {
  for _ in 1 2 3 4; do
    keys esc
    wait_quiet "@@ done $round" 4 && return 0
    keys ret
    wait_quiet "@@ done $round" 1 && return 0
  done
  fail_serial "the calculator did not end in round $round"
}

# next_round: Enter on the console starts the calculator again.
next_round() {
  keys ret
  round=$((round + 1))
  wait_serial "@@ ready $round" 120
}

finish() {
  monitor quit
  wait "$qemu_pid" 2>/dev/null || true
  qemu_pid=""
  stop_qemu
  exec 7>&-
}

# record NAME CONSOLE KEYMAP FONT: what the console of this boot reported.
# The keys in the form of tests/console/*.keys (comment lines, then entry and
# string lines); the font in the form of tests/fonts/ (one header line, then
# one code point a line).
record() {
  local kernel_text packages glyphs
  kernel_text="$kernel_package $kernel_deb_version ($(tr -d '\r' < "$serial" | sed -n 's/^@@ uname //p'))"
  packages="busybox-static $busybox_version, kbd $kbd_version, console-setup $console_setup_version, keyboard-configuration $keyboard_version"
  {
    echo "# The function keys of a real Linux console, read inside qemu with KDGKBENT"
    echo "# and KDGKBSENT by scripts/linux_console_record.cpp (scripts/linux_console.sh)."
    echo "# kernel: $kernel_text"
    echo "# console: $2"
    echo "# keymap: $3"
    echo "# packages: $packages"
    echo "#   entry Fn PLAIN SHIFT CTRL  the keymap entries of the key F1-F10"
    echo "#       (keycodes 59-68) in the plain, Shift (1) and Ctrl (4) tables, as"
    echo "#       KDGKBENT gives them: type << 8 | value, 0x01nn the function keysym nn"
    echo "#   string N TEXT  what function keysym N sends, as KDGKBSENT gives it"
    echo "#       (\\e is ESC); a keysym without a line sends nothing"
    section keys
  } > "$out/$1.keys"
  glyphs=$(section font | sed -n '1s/^font //p')
  {
    echo "# GIO_UNIMAP of $4 on the $2 console of $kernel_text ($glyphs glyphs), read inside qemu by scripts/linux_console_record.cpp; $packages"
    section font | sed 1d
  } > "$out/$1.font.txt"
}

# The screens, each from a fresh start: the main one, after Ctrl+F1 and
# Shift+F3 (the linear fit's first question), the constant editor
# (Ctrl+F10), the help (F1), and what stays on the console after Esc (taken
# at once: the console's cursor blinks there).
screens() {
  local name=$1
  shot "$name-main"
  keys ctrl-f1
  shot "$name-ctrl-f1"
  keys shift-f3
  shot "$name-shift-f3"
  end_round
  next_round
  keys ctrl-f10
  shot "$name-ctrl-f10"
  end_round
  next_round
  keys f1
  shot "$name-f1"
  end_round
  next_round
  [ "$fb" = 1 ] && blink "$name"
  keys esc
  wait_serial "@@ done $round" 60
  sleep 1
  dump "$work/end.ppm"
  pnmtopng -compression 9 "$work/end.ppm" > "$out/$name-after-esc.png" 2>/dev/null
}

# blink NAME: F3 prints with no printer there, and the box that says so
# blinks its text; six screendumps over a second show whether it does
# (out/NAME-blink-N.png, NAME.blink.txt).
blink() {
  local n verdict="steady: six screendumps over a second are all the same"
  keys f3
  sleep 3
  for n in 1 2 3 4 5 6; do
    dump "$work/blink-$n.ppm"
    pnmtopng "$work/blink-$n.ppm" > "$out/$1-blink-$n.png" 2>/dev/null
    cmp -s "$work/blink-1.ppm" "$work/blink-$n.ppm" ||
      verdict="blinks: of six screendumps over a second, the first and the ${n}th differ"
    sleep 0.1
  done
  echo "$verdict" > "$out/$1.blink.txt"
  end_round
  next_round
}

# check LABEL EXPECTED KEY...: one round: the keys (qemu's names; a word in
# quotes of the form text:ABC types ABC), then Esc until the calculator
# ends. The key works when a line of the round's results (the saved
# CALC.DAT, the exported files, the programs the process ran) has EXPECTED
# in it (=EXPECTED: is EXPECTED), or, for !EXPECTED, when none has; the
# line goes to
# out/NAME.keys-check.txt.
check() {
  local label=$1 expected=$2 key results verdict
  shift 2
  for key in "$@"; do
    case $key in
      text:*) type_text "${key#text:}" ;;
      *) keys "$key" ;;
    esac
  done
  end_round
  results=$( { tr -d '\r' < "$serial" | grep -F "@@ round $round runs "; section "tape $round"; } )
  verdict=fails
  if [ "${expected:0:1}" = "!" ]; then
    grep -q -F -- "${expected:1}" <<< "$results" || verdict=works
  elif [ "${expected:0:1}" = "=" ]; then
    grep -q -F -x -- "${expected:1}" <<< "$results" && verdict=works
  else
    grep -q -F -- "$expected" <<< "$results" && verdict=works
  fi
  printf '%-11s %-6s (%s; looked for "%s")\n' "$label" "$verdict" "$*" "$expected" >> "$checks"
  next_round
}

# Each key on a number that shows on the tape what the key did. The tape's
# results are written with the two decimals the drive's CALC.DAT sets.
check_keys() {
  checks="$out/$1.keys-check.txt"
  {
    echo "# $1: each function key typed with qemu's sendkey on the console of $kernel_package $kernel_deb_version"
    echo "# (scripts/linux_console.sh); it works when what the calculator saved shows what the key does."
  } > "$checks"
  check F1 "runs QP-HELP.PR1" f1
  check F2 "!shopping" f2
  check F4 " -7  =" text:7 f4 equal
  check F5 " 9  =" text:81 f5 equal
  check F6 "30sin" text:30 f6 equal
  check F7 "60cos" text:60 f7 equal
  check F8 "45tan" text:45 f8 equal
  check F9 "1000log" text:1000 f9 equal
  check F10 "10 ln" text:10 f10 equal
  check Shift+F1 "file T1.TXT" shift-f1 text:T1 ret
  check Shift+F2 " 5  M" text:5 shift-f2 equal
  check Shift+F3 " .5  b" shift-f3 text:1 ret text:2 ret text:3 ret text:5 ret
  check Shift+F4 " .25  =" text:4 shift-f4 equal
  check Shift+F5 " 9  =" text:3 shift-f5 equal
  check Shift+F6 " 32  =" text:2 shift-f6 text:5 ret
  check Shift+F7 "Loan Amount **" shift-f7
  check Shift+F8 "  Payment **" shift-f8
  check Shift+F9 "HELLO" shift-f9 text:HELLO ret
  check Shift+F10 " 3.14159" shift-f10 equal
  check Ctrl+F1 " 11  =" ctrl-f1 equal
  check Ctrl+F2 " 22  =" ctrl-f2 equal
  check Ctrl+F3 " 33  =" ctrl-f3 equal
  check Ctrl+F4 " 44  =" ctrl-f4 equal
  check Ctrl+F5 " 55  =" ctrl-f5 equal
  check Ctrl+F6 " 66  =" ctrl-f6 equal
  check Ctrl+F10 "=77" ctrl-f10 text:77 ret esc
  cat "$checks"
}

run() {
  local name=$1 fb=$2 keymap=$3 font=$4 console keymap_text font_text
  echo "== $name"
  rm -f "$out/$name"[-.]*
  round=1
  boot "$name" "$fb" "$keymap" "$font"
  screens "$name"
  # The keys depend on the keymap alone: checked on the VGA text console.
  if [ "$fb" = 0 ]; then
    next_round
    check_keys "$name"
  fi
  finish
  console=$([ "$fb" = 1 ] && echo "framebuffer (bochs DRM, fbcon, qemu -vga std, video=640x400)" ||
    echo "VGA text (vgacon, nomodeset, qemu -vga std)")
  case $keymap in
    debian) keymap_text="Debian's for a US keyboard: ckbcomp -model pc105 us (in a UTF-8 locale), loaded with loadkeys" ;;
    debian-strings) keymap_text="Debian's for a US keyboard (ckbcomp -model pc105 us), then strings for Shift+F9, Shift+F10 and Ctrl+F1 ... Ctrl+F10 (loadkeys)" ;;
    *) keymap_text="the kernel's own (none loaded)" ;;
  esac
  font_text="the kernel's own font"
  [ -n "$font" ] && font_text="console-setup's $font.psf.gz (loaded with setfont)"
  record "$name" "$console" "$keymap_text" "$font_text"
}

for name in "${runs[@]}"; do
  case $name in
    vga-kernel) run vga-kernel 0 kernel "" ;;
    fb-kernel) run fb-kernel 1 kernel "" ;;
    vga-debian) run vga-debian 0 debian Lat15-Fixed16 ;;
    fb-debian) run fb-debian 1 debian Uni2-Fixed16 ;;
    vga-debian-strings) run vga-debian-strings 0 debian-strings Lat15-Fixed16 ;;
  esac
done

if [ -n "$update" ]; then
  mkdir -p "$QUILLPAD_TOP/tests/console" "$QUILLPAD_TOP/docs"
  cp "$out/vga-kernel.keys" "$QUILLPAD_TOP/tests/console/linux-default.keys"
  cp "$out/vga-debian.keys" "$QUILLPAD_TOP/tests/console/debian-us.keys"
  cp "$out/vga-kernel.font.txt" "$QUILLPAD_TOP/tests/console/font-kernel-vga.txt"
  cp "$out/fb-kernel.font.txt" "$QUILLPAD_TOP/tests/console/font-kernel-fb.txt"
  cp "$out/vga-debian.font.txt" "$QUILLPAD_TOP/tests/console/font-Lat15-Fixed16.txt"
  cp "$out/fb-debian.font.txt" "$QUILLPAD_TOP/tests/console/font-Uni2-Fixed16.txt"
  cp "$out/vga-debian-strings.keys" "$QUILLPAD_TOP/tests/console/debian-us-strings.keys"
  for name in vga-kernel vga-debian vga-debian-strings; do
    cp "$out/$name.keys-check.txt" "$QUILLPAD_TOP/tests/console/$name.keys-check.txt"
  done
  cp "$out/vga-kernel-main.png" "$QUILLPAD_TOP/docs/console-vga.png"
  cp "$out/fb-kernel-main.png" "$QUILLPAD_TOP/docs/console-fb.png"
  cp "$out/vga-kernel-ctrl-f1.png" "$QUILLPAD_TOP/docs/console-ctrl-f1.png"
  cp "$out/vga-debian-shift-f3.png" "$QUILLPAD_TOP/docs/console-shift-f3.png"
  cp "$out/fb-debian-main.png" "$QUILLPAD_TOP/docs/console-fb-uni2.png"
fi
echo "Wrote $out"
