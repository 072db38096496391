#!/usr/bin/env bash
# After a test run: finds the processes that carry the run's mark in their
# environment (MARK is NAME=VALUE, as test.sh exports it), apart from the
# caller CALLER, this check and their children. Processes that are just
# ending get five seconds; whatever is still there then is listed, ended
# by its process id, and the exit status is 1.
#   leftover_processes.sh MARK CALLER
set -uo pipefail

mark=${1:?usage: leftover_processes.sh NAME=VALUE CALLER_PID}
caller=${2:?usage: leftover_processes.sh NAME=VALUE CALLER_PID}

# True when process $1 is the caller, this check or a descendant of either.
descends_from_caller() {
  local pid=$1 stat
  while [ "$pid" -gt 1 ]; do
    [ "$pid" -eq "$caller" ] || [ "$pid" -eq $$ ] && return 0
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
    stat=${stat##*) }  # the fields after the command name
    read -r _ pid _ <<<"$stat"
  done
  return 1
}

leftovers() {
  local file pid
  # The environment is NUL-separated: -z reads each entry as a line.
  for file in $(grep -lzxF -- "$mark" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    # (grep itself, and whatever ended meanwhile, are gone again)
    descends_from_caller "$pid" || { [ -e "/proc/$pid" ] && echo "$pid"; }
  done
}

for _ in $(seq 50); do
  left=$(leftovers)
  [ -z "$left" ] && exit 0
  sleep 0.1
done
echo "These processes of this test run outlived their tests:" >&2
ps -o pid,ppid,stat,etime,args -p "$(echo $left | tr ' ' ',')" >&2
for pid in $left; do kill -KILL "$pid" 2>/dev/null; done
exit 1
