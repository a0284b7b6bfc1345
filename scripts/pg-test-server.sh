#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster for the tests: scripts/pg-test-server.sh start DIR | stop DIR.
# start prints the server's URL on standard output. down DIR stops it as an administrator would (its clients
# are told and dropped) and keeps its data; up DIR starts it again on the same port.
set -euo pipefail
action=$1
dir=$2
# The ports of the clusters this machine's tests hold, down or up.
ports=${TMPDIR:-/tmp}/qz-test-pg-ports
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$pgbin" ] || { echo "pg-test-server: PostgreSQL is not installed" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    as_owner "$pgbin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    # Another cluster starting at the same moment (a test of its own, a second run) may take the port found
    # free: then the next free one is tried.
    port=""
    # A cluster a test has taken down for a while keeps its port: another one starting meanwhile must not take it.
    mkdir -p "$ports"
    for p in $(seq 55432 55631); do
        [ -e "$ports/$p" ] && continue
        (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && continue
        as_owner sh -c ': >"$1"' sh "$dir/server.log"
        opts="-p $p -c listen_addresses=127.0.0.1 -c unix_socket_directories=$dir -c fsync=off -c max_connections=200"
        if as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$opts" start >/dev/null 2>&1; then
            port=$p
            echo "$opts" >"$dir/opts"
            echo "$dir" >"$ports/$p"
            break
        fi
        grep -q "could not bind\|could not create lock file\|already in use" "$dir/server.log" \
            || { cat "$dir/server.log" >&2; exit 1; }
    done
    [ -n "$port" ] || { echo "pg-test-server: no free port" >&2; exit 1; }
    echo "postgresql://postgres@127.0.0.1:$port/postgres"
    ;;
down)
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
    ;;
up)
    as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$(cat "$dir/opts")" \
        start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    ;;
stop)
    [ -d "$dir/data" ] && as_owner "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    if [ -f "$dir/opts" ]; then
        p=$(sed -n 's/^-p \([0-9]*\) .*/\1/p' "$dir/opts")
        [ -n "$p" ] && rm -f "$ports/$p"
    fi
    ;;
*)
    echo "usage: $0 start|stop|down|up DIR" >&2; exit 2
    ;;
esac
