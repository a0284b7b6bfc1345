#!/usr/bin/env bash
# Starts or stops a private print server for the tests: scripts/cups-test-server.sh start DIR | stop DIR.
# Its configuration, spool and logs live in DIR and it listens only on the socket DIR/cups.sock (no TCP port),
# so a system print server keeps running untouched. start prints the socket's path (the value for CUPS_SERVER).
# Queues use the device "qzcapture:/FOLDER": every job lands in FOLDER/job-<id>, bytes as sent (raw text,
# or the PDF a graphic print produces), so a test creates a queue of its own and reads its jobs back.
set -euo pipefail
action=$1
dir=$2
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)

case "$action" in
start)
    [ -x "$cupsd" ] || { echo "cups-test-server: cupsd is not installed" >&2; exit 1; }
    mkdir -p "$dir"/{spool,cache,state,log,tmp,bin/backend}
    chmod 755 "$dir"
    ln -sfn /usr/lib/cups/daemon "$dir/bin/daemon"
    cat >"$dir/bin/backend/qzcapture" <<'EOF'
#!/bin/sh
# Writes the job to DIR/job-<id>, complete before it appears under that name.
[ $# -eq 0 ] && { echo 'file qzcapture "Unknown" "Captura de teste"'; exit 0; }
umask 022
out="${DEVICE_URI#qzcapture:}/job-$1"
if [ -n "$6" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi || exit 1
mv "$out.part" "$out"
EOF
    # Owner-only: the print server runs it as the user it runs as.
    chmod 700 "$dir/bin/backend/qzcapture"
    cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
MaxJobs 0
PreserveJobFiles No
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
EOF
    cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin $dir/bin
DataDir /usr/share/cups
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
EOF
    "$cupsd" -t -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/check" 2>&1 \
        || { cat "$dir/log/check" >&2; exit 1; }
    setsid "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/stdout" 2>&1 </dev/null &
    echo $! >"$dir/pid"
    for _ in $(seq 1 100); do
        if CUPS_SERVER="$dir/cups.sock" lpstat -r >/dev/null 2>&1; then
            echo "$dir/cups.sock"
            exit 0
        fi
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/log/stdout" "$dir/log/error_log" >&2 2>/dev/null || true
    echo "cups-test-server: the print server did not start" >&2
    "$0" stop "$dir"
    exit 1
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        pid=$(cat "$dir/pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2; exit 2
    ;;
esac
