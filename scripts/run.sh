#!/usr/bin/env bash
# Builds (installing what is missing) and starts the program on its embedded default: a local store server on a
# SQLite file, then the admin program.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${QZ_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"

if [ ! -x "$build_dir/app/qelserv" ] && [ ! -x "$build_dir/app/qeladmin" ]; then
    echo "run: the build is ready, but there is no program to start yet."
    exit 0
fi

# The program folder: settings, logs and the store's data live beside the programs.
home="$build_dir/app"
qelserv="$build_dir/app/qelserv"
qeladmin="$build_dir/app/qeladmin"

# The installer's part: a store server for this folder unless one already answers on the local socket.
if [ -x "$qelserv" ] && ! "$qelserv" --probe; then
    if [ ! -x "$qeladmin" ]; then
        echo "run: starting the store server (Ctrl+C stops it); log in $home/logs/qelserv.log"
        exec "$qelserv" --home "$home" --foreground
    fi
    "$qelserv" --home "$home" &
    for _ in $(seq 1 100); do
        "$qelserv" --probe && break
        kill -0 $! 2>/dev/null || { echo "run: the store server did not start; see $home/logs/qelserv.log" >&2; exit 1; }
        sleep 0.1
    done
elif [ -x "$qelserv" ] && [ ! -x "$qeladmin" ]; then
    echo "run: a store server already answers on the local socket; nothing else to start yet."
    exit 0
fi

exec "$qeladmin" --home "$home"
