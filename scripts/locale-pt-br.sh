#!/usr/bin/env bash
# Makes the pt_BR.UTF-8 locale available to the tests without changing the system: prints nothing when the
# system has it, else builds it (with C.UTF-8 beside it) into a folder and prints the folder for LOCPATH.
set -euo pipefail
if locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then exit 0; fi
dir=${1:-$(cd "$(dirname "$0")/.." && pwd)/build/locales}
if [ ! -d "$dir/pt_BR.UTF-8" ]; then
    mkdir -p "$dir"
    localedef -i pt_BR -f UTF-8 "$dir/pt_BR.UTF-8" >/dev/null
    # A folder in LOCPATH hides the system's locales: the servers the tests start use C.UTF-8.
    localedef -i C -f UTF-8 "$dir/C.UTF-8" >/dev/null 2>&1 || cp -r /usr/lib/locale/C.utf8 "$dir/C.UTF-8"
fi
echo "$dir"
