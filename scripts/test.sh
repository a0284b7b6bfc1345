#!/usr/bin/env bash
# Builds (installing what is missing), starts the services the tests need, runs every test, stops the services.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${QZ_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"

export QZ_LOOPBACK_ONLY=1
export QT_QPA_PLATFORM=offscreen

pg_dir=$(mktemp -d /tmp/qz-test-pg.XXXXXX)
chmod 755 "$pg_dir"
cups_dir=$(mktemp -d /tmp/qz-test-cups.XXXXXX)
# The tests' scratch folders (SQLite stores, homes, files) go on a RAM disk when there is a roomy one: on a disk,
# a SQLite test spends most of its time waiting for the syncs of its commits.
scratch_dir=
if [ -z "${QZ_TEST_DISK_TMP:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge 1048576 ] 2>/dev/null; then
    scratch_dir=$(mktemp -d /dev/shm/qz-tests.XXXXXX)
    chmod 755 "$scratch_dir"
    export TMPDIR=$scratch_dir
    echo "test: scratch folders in $scratch_dir"
fi
cleanup() {
    if [ -n "$scratch_dir" ]; then rm -rf "$scratch_dir"; fi
    "$root/scripts/pg-test-server.sh" stop "$pg_dir" || true
    "$root/scripts/cups-test-server.sh" stop "$cups_dir" || true
    rm -rf "$pg_dir" "$cups_dir"
}
trap cleanup EXIT
QZ_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pg_dir")
export QZ_TEST_PG
echo "test: PostgreSQL at $QZ_TEST_PG"
# The printing tests skip, saying why, when no private print server can start here.
if QZ_TEST_CUPS=$("$root/scripts/cups-test-server.sh" start "$cups_dir"); then
    export QZ_TEST_CUPS
    echo "test: print server at $QZ_TEST_CUPS"
else
    unset QZ_TEST_CUPS
    echo "test: no private print server; the printing tests skip" >&2
fi

cd "$build_dir"
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
