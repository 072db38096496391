#!/usr/bin/env bash
# Time from the start of the calculator (execve) to its first full screen
# (the first keyboard poll comes right after the main screen is drawn and
# sent), with a 179-line tape in CALC.DAT, in a pseudo-terminal of 80 x 25.
# Needs strace and script (util-linux). Usage: bench/startup_time.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
calc="$work/.local/share/quillpad/C/CALC"
mkdir -p "$calc"
cp "$build/QUILLPAD.EXE" "$calc/"
{
  printf '0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n'
  for i in $(seq 1 179); do printf '"%s  +"\r\n' "$i.25"; done
} > "$work/full.dat"
printf '\033' > "$work/esc"

times=()
for run in $(seq 1 11); do
  cp "$work/full.dat" "$calc/CALC.DAT"
  HOME=$work TERM=xterm-256color script -qec \
    "stty rows 25 cols 80; strace -tt -e trace=execve,poll -o $work/trace $calc/QUILLPAD.EXE" \
    /dev/null < "$work/esc" > /dev/null
  start=$(awk '/execve\(/ {print $1; exit}' "$work/trace")
  shown=$(awk '/poll\(\[\{fd=0/ {print $1; exit}' "$work/trace")
  ms=$(python3 -c "import sys
def s(t): h,m,x=t.split(':'); return (int(h)*60+int(m))*60+float(x)
print(round((s('$shown')-s('$start'))*1000,1))")
  times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "start to first full screen, 179-line tape: median %s ms (min %s, max %s, %d runs)\n", a[int((NR+1)/2)], a[1], a[NR], NR}'
