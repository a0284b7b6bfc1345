#!/usr/bin/env bash
# Runs the README's steps for a store with several PCs on a test cluster, so that the text cannot drift:
#   scripts/check-several-pcs.sh QELSERV
# QZ_TEST_PG names the cluster (postgresql://postgres@127.0.0.1:PORT/postgres, trust authentication, as
# scripts/pg-test-server.sh starts it). The blocks marked "<!-- check: NAME -->" in README.md are taken as
# written; only the server's address (192.168.0.10 or 127.0.0.1, port 5432) becomes the cluster's, and the
# store server gets a free port and local name so that it runs beside other tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qelserv=$1
[ -n "${QZ_TEST_PG:-}" ] || { echo "check-several-pcs: QZ_TEST_PG is not set: skipped" >&2; exit 77; }
pg_port=$(sed -E 's|^.*:([0-9]+)/[^/]*$|\1|' <<<"$QZ_TEST_PG")
export PGHOST=127.0.0.1 PGPORT=$pg_port PGUSER=postgres

block() { # the lines of the fenced block after the marker
    awk -v name="$1" '
        $0 == "<!-- check: " name " -->" { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$root/README.md"
}
to_cluster() { sed -E "s/(192\.168\.0\.10|127\.0\.0\.1):5432/127.0.0.1:$pg_port/g"; }
fail() { echo "check-several-pcs: $*" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for b in create-store server-ini server-start terminal-ini; do
    [ -n "$(block "$b")" ] || fail "README.md has no block \"$b\""
done

# 1. Role and database, on a database made afresh for this run.
psql -X -q -d postgres -c 'SET client_min_messages = warning' -c 'DROP DATABASE IF EXISTS loja WITH (FORCE)'
create=$(block create-store)
create=${create#sudo -u postgres }
(cd "$root" && eval "$create") || fail "creating the role and the database failed"

# 2. The server PC's settings.
home=$work/loja
mkdir -p "$home"
block server-ini | to_cluster >"$home/vuzuruzi.ini"

# 3. The server start, as written, on a port of its own.
port=$(for p in $(seq 27200 27400); do (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; break; }; done)
read -r -a start <<<"$(block server-start)"
[ "${start[0]}" = qelserv ] || fail "the server start does not run qelserv"
start[0]=$qelserv
start=("${start[@]//\/opt\/loja/$home}")
"${start[@]}" --port "$port" --local-name "QZCHK$$" --discovery-port 0 --foreground 2>"$work/qelserv.err" &
server_pid=$!
for _ in $(seq 1 300); do
    grep -q "Escutando" "$home/logs/qelserv.log" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || fail "the store server did not start: $(cat "$work/qelserv.err")"
    sleep 0.1
done
grep -q "Escutando" "$home/logs/qelserv.log" || fail "the store server did not start listening"
[ ! -e "$home/data/qel.db" ] || fail "the store server made a SQLite store"
[ "$(psql -X -At -d loja -c 'SELECT count(*) FROM usuario')" = 1 ] || fail "the new store has no user"
[ "$(psql -X -At -d loja -c 'SELECT count(*) FROM store_identity')" = 1 ] || fail "the new store has no identity"

# 4. A login as "admin" without a password (request 9356), then the store's identity (9446).
read_reply() { # skips events; prints "result payload-length" of the reply
    local len kind result
    while :; do
        len=$(timeout 10 dd bs=1 count=4 <&3 2>/dev/null | od -An -tu4 | tr -d ' ')
        [ -n "$len" ] || fail "no reply from the store server"
        frame=$(timeout 10 dd bs=1 count="$len" <&3 2>/dev/null | od -An -tu1 -v | tr -s ' \n' ' ')
        read -r -a bytes <<<"$frame"
        kind=${bytes[0]}
        [ "$kind" = 2 ] || continue
        result=$((bytes[9] | bytes[10] << 8 | bytes[11] << 16 | bytes[12] << 24))
        echo "$result $((len - 13))"
        return
    done
}
exec 3<>"/dev/tcp/127.0.0.1/$port"
user='a\x00d\x00m\x00i\x00n\x00'
printf "\x62\x00\x00\x00\x01\x01\x00\x00\x00\x8c\x24\x00\x00$user" >&3
head -c 79 /dev/zero >&3
[ "$(read_reply)" = "0 4" ] || fail "the login of \"admin\" failed"
printf '\x09\x00\x00\x00\x01\x02\x00\x00\x00\xe6\x24\x00\x00' >&3
[ "$(read_reply)" = "0 16" ] || fail "the store server gave no store identity"
exec 3>&-

# 5. A terminal names the same database as the server PC, with its password setting.
server_db=$(block server-ini | grep '^db=' | sed -E 's|@[^/]*/|@/|')
terminal_db=$(block terminal-ini | grep '^db=' | sed -E 's|@[^/]*/|@/|')
[ -n "$terminal_db" ] && [ "$server_db" = "$terminal_db" ] || fail "the terminal's db differs from the server's"
block terminal-ini | grep -q '^SenhaSessaoBD=' || fail "the terminal's settings lack SenhaSessaoBD"
block terminal-ini | grep -q '^UltimoServidor=' || fail "the terminal's settings lack UltimoServidor"

# 6. SIGTERM stops it cleanly.
kill -TERM "$server_pid"
wait "$server_pid" || fail "the store server did not stop cleanly"
server_pid=""
echo "check-several-pcs: the README's steps hold"
