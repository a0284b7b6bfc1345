#!/usr/bin/env bash
# Builds the store server and its tests with ThreadSanitizer in build-tsan/ and runs the tests that drive
# several terminals at once against the real qelserv (on SQLite, and on a throwaway PostgreSQL too). A race
# the sanitizer reports in qelserv or in the test program fails the run and its report is printed.
# Arguments go to the test program (for example --gtest_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir=${QZ_TSAN_DIR:-$root/build-tsan}
jobs=${QZ_JOBS:-4}

if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
fi
cmake --build "$dir" -j"$jobs" --target qelserv qz_server_tests

reports=$(mktemp -d /tmp/qz-tsan.XXXXXX)
pg_dir=$(mktemp -d /tmp/qz-tsan-pg.XXXXXX)
chmod 755 "$pg_dir"
cleanup() {
    "$root/scripts/pg-test-server.sh" stop "$pg_dir" >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
}
trap cleanup EXIT
if [ -z "${QZ_TEST_PG:-}" ]; then
    QZ_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pg_dir")
fi
export QZ_TEST_PG QZ_LOOPBACK_ONLY=1 QT_QPA_PLATFORM=offscreen
# Each process (the tests and every qelserv they start) writes its reports to a file of its own. Qt's own
# libraries are not built with the sanitizer: what it sees inside them alone is not ours to judge.
export TSAN_OPTIONS="log_path=$reports/tsan second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp"

status=0
"$dir/tests/qz_server_tests" --gtest_filter="${QZ_TSAN_FILTER:-*SharedObjectSaves*:*PostingLoad*}" "$@" || status=$?
if compgen -G "$reports/tsan.*" >/dev/null; then
    cat "$reports"/tsan.*
    echo "tsan: races reported (files in $reports)" >&2
    exit 1
fi
rm -rf "$reports"
[ "$status" -eq 0 ] && echo "tsan: no race reported"
exit "$status"
