#!/usr/bin/env bash
# Whole-program figures of the calculator in a real terminal (tmux, 80 x 25):
#  - the bytes the terminal receives for one digit key and for one Enter
#    that redraws the tape window,
#  - the time from F1 to the calculator's screen being complete again after
#    Esc in the help viewer (the round trip through the help viewer),
#  - the calculator's CPU time while it sits idle for 30 seconds.
#  - the time from starting the calculator with a 179-line tape to its
#    complete first screen, as tmux shows it.
# Usage: bench/terminal_figures.sh [build-dir]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
sock="quillpad-figures-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; sleep 0.5; rm -rf "$work"' EXIT

calc="$work/.local/share/quillpad/C/CALC"
mkdir -p "$calc"
cp "$build/QUILLPAD.EXE" "$build/QP-HELP.PR1" "$calc/"
{
  printf '0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n'
  for i in $(seq 1 179); do printf '"%s  +"\r\n' "$i.25"; done
} > "$work/tape.dat"
cp "$work/tape.dat" "$calc/CALC.DAT"

t() { tmux -L "$sock" "$@"; }
now_ms() { date +%s%3N; }
wait_for() {  # wait_for TEXT: until the pane shows TEXT (10 s at most)
  local until=$(( $(now_ms) + 10000 ))
  until t capture-pane -p -t f | grep -qF -- "$1"; do
    [ "$(now_ms)" -lt "$until" ] || { echo "timed out waiting for: $1" >&2; exit 1; }
    sleep 0.005
  done
}
settle() { sleep 0.3; }

t -f /dev/null start-server \; set-option -g remain-on-exit on \; new-session -d -s f -x 80 -y 25 -c "$work" \
  "exec env -u XDG_DATA_HOME HOME=$work TERM=tmux-256color $calc/QUILLPAD.EXE"
t set-option -g escape-time 10
t set-option -g status off
wait_for "QUILLPAD  1.3"
settle

start_total=0
for i in $(seq 1 5); do
  t send-keys -t f Escape
  until t capture-pane -p -t f | grep -q '^ *$' && ! t capture-pane -p -t f | grep -qF "QUILLPAD  1.3"; do sleep 0.005; done
  cp "$work/tape.dat" "$calc/CALC.DAT"
  start=$(now_ms)
  t respawn-pane -k -t f "exec env -u XDG_DATA_HOME HOME=$work TERM=tmux-256color $calc/QUILLPAD.EXE"
  wait_for "Shift+F10> = PI"
  wait_for "QUILLPAD  1.3"
  end=$(now_ms)
  echo "start to complete first screen $i: $((end - start)) ms"
  start_total=$((start_total + end - start))
  settle
done
echo "start to complete first screen, 179-line tape, mean of 5: $((start_total / 5)) ms"

t pipe-pane -o -t f "cat >> $work/out"
settle
bytes() { stat -c %s "$work/out" 2>/dev/null || echo 0; }

b0=$(bytes); t send-keys -t f 7; settle; b1=$(bytes)
echo "bytes for one digit key: $((b1 - b0))"
t send-keys -t f Enter; settle; b2=$(bytes)
echo "bytes for one Enter (result line, tape window redrawn): $((b2 - b1))"
t pipe-pane -t f

runs=5
total=0
for i in $(seq 1 $runs); do
  start=$(now_ms)
  t send-keys -t f F1
  wait_for "QUILLPAD HELP INDEX"
  t send-keys -t f Escape
  wait_for "Shift+F10> = PI"
  wait_for "QUILLPAD  1.3"
  end=$(now_ms)
  echo "round trip F1 -> Esc $i: $((end - start)) ms"
  total=$((total + end - start))
  settle
done
echo "round trip F1 -> Esc, mean of $runs: $((total / runs)) ms"

pid=$(t display -p -t f '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
c0=$(ticks); sleep 30; c1=$(ticks)
echo "CPU while idle for 30 s: $(( (c1 - c0) * 1000 / $(getconf CLK_TCK) )) ms"
