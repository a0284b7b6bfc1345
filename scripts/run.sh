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
