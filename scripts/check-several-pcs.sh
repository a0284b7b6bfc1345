#!/usr/bin/env bash
# Runs the README's steps for a store with several PCs on a test cluster, so that the text cannot drift:
#   scripts/check-several-pcs.sh QELSERV
# QZ_TEST_PG names the cluster (postgresql://postgres@127.0.0.1:PORT/postgres, trust authentication, as
# scripts/pg-test-server.sh starts it). The blocks marked "<!-- check: NAME -->" in README.md are taken as
# written; only the server's address (192.168.0.10 or 127.0.0.1, port 5432) becomes the cluster's, the store's
# folder /opt/loja a scratch one, the programs' folder build/app the one of QELSERV, and the store server gets
# a free port and local name so that it runs beside other tests. The machine's own cluster is never touched:
# the blocks that install, start and open it are checked for programs this system has and for the installed
# PostgreSQL release, and the test cluster stands in for it.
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

for b in cluster cluster-network create-store server-home server-ini server-start terminal-ini; do
    [ -n "$(block "$b")" ] || fail "README.md has no block \"$b\""
done

# 0. The cluster's own steps: valid shell, every program there (Debian 12 as root has no sudo), the release
# that is installed.
release=$(ls /usr/lib/postgresql 2>/dev/null | sort -V | tail -n 1)
for b in cluster cluster-network; do
    bash -n <(block "$b") || fail "the block \"$b\" is no valid shell"
    while read -r first second _; do
        [ -n "$first" ] || continue
        command -v "$first" >/dev/null || fail "the block \"$b\" runs $first, which this system does not have"
        case "$first" in
        pg_ctlcluster | pg_conftool)
            [ "$second" = "$release" ] || fail "the block \"$b\" names PostgreSQL $second; $release is installed" ;;
        esac
    done < <(block "$b")
done
block cluster-network | grep -q "/etc/postgresql/$release/main/pg_hba.conf" ||
    fail "the block \"cluster-network\" does not write the cluster's pg_hba.conf"

# 1. Role and database, on a database made afresh for this run.
psql -X -q -d postgres -c 'SET client_min_messages = warning' -c 'DROP DATABASE IF EXISTS loja WITH (FORCE)'
create=$(block create-store)
case "$create" in
"runuser -u postgres -- "*) ;;
*) fail "the database is not created as the postgres user with runuser" ;;
esac
# As written where this runs as root (psql's variables name the test cluster); as this user otherwise.
[ "$(id -u)" -eq 0 ] || create=${create#runuser -u postgres -- }
(cd "$root" && eval "$create") || fail "creating the role and the database failed"

# 2. The server PC's settings.
home=$work/loja
(cd "$work" && eval "$(block server-home | sed "s|/opt/loja|$home|g")") || fail "making the store's folder failed"
[ -d "$home" ] || fail "the block \"server-home\" does not make the store's folder"
block server-ini | to_cluster >"$home/vuzuruzi.ini"

# 3. The server start, as written, on a port of its own.
port=$(for p in $(seq 27200 27400); do (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; break; }; done)
read -r -a start <<<"$(block server-start)"
[ "${start[0]}" = ./build/app/qelserv ] || fail "the server start does not run the built qelserv"
[ -x "$root/${start[0]}" ] || [ -x "$qelserv" ] || fail "there is no ${start[0]}"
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
