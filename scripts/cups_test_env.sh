#!/usr/bin/env bash
# A private CUPS server for the printer tests: a cupsd of its own under DIR,
# listening only on DIR/cups.sock, with a default queue QUILLPAD whose device
# is the file DIR/printed and whose filter passes the job's bytes unchanged.
#   cups_test_env.sh start DIR   starts it (DIR must be an empty directory)
#   cups_test_env.sh stop DIR    stops it and waits until it has ended
# Needs root (cupsd runs its filters as lp and checks they are root-owned).
set -euo pipefail

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
dir=$(cd "$dir" && pwd)
socket="$dir/cups.sock"

start() {
  # The filters run as lp: the tree must be searchable, and a filter is only
  # used when it and its folder are root-owned and not writable by others.
  chmod 0755 "$dir"
  mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" "$dir/filter"
  chmod 0755 "$dir/etc" "$dir/etc/ppd" "$dir/cache" "$dir/state" "$dir/log" "$dir/filter"
  chown root:lp "$dir/spool" "$dir/spool/tmp"
  chmod 0710 "$dir/spool"
  chmod 1770 "$dir/spool/tmp"

  cat >"$dir/filter/passthru" <<'SCRIPT'
#!/bin/sh
exec cat "${6:--}"
SCRIPT
  chown root:root "$dir/filter" "$dir/filter/passthru"
  chmod 0755 "$dir/filter/passthru"

  cat >"$dir/etc/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
User lp
Group lp
SystemGroup root
CONF
  cat >"$dir/quillpad.ppd" <<PPD
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QUILLPAD.PPD"
*Manufacturer: "QUILLPAD"
*Product: "(QUILLPAD test printer)"
*ModelName: "QUILLPAD test printer"
*ShortNickName: "QUILLPAD test printer"
*NickName: "QUILLPAD test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "text/plain 0 $dir/filter/passthru"
*cupsFilter: "application/vnd.cups-raw 0 $dir/filter/passthru"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
PPD
  : >"$dir/printed"
  chmod 0666 "$dir/printed"

  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 1 500); do
    [ -S "$socket" ] && lpstat -h "$socket" -r >/dev/null 2>&1 && break
    kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || { cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null; exit 1; }
    sleep 0.01
  done
  # lpadmin warns that PPD files are deprecated: only real errors are shown.
  if ! lpadmin -h "$socket" -p QUILLPAD -E -v "file:$dir/printed" -P "$dir/quillpad.ppd" 2>"$dir/log/lpadmin.err" ||
     ! lpadmin -h "$socket" -d QUILLPAD 2>>"$dir/log/lpadmin.err"; then
    cat "$dir/log/lpadmin.err" >&2
    exit 1
  fi
}

stop() {
  [ -f "$dir/cupsd.pid" ] || return 0
  local pid
  pid=$(cat "$dir/cupsd.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 500); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  rm -f "$dir/cupsd.pid"
}

case "$command" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
