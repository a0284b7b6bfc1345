#!/usr/bin/env bash
# Builds the programs and the tests with sanitizers, in a build folder of their own, and runs the whole suite there on
# both backends (SQLite, and a throwaway PostgreSQL server, as scripts/test.sh does). A finding stops its test.
#
#   scripts/sanitize.sh [ctest arguments ...]          AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)
#   scripts/sanitize.sh --thread [ctest arguments ...]  ThreadSanitizer (build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [[ "${1:-}" == "--thread" ]]; then
    shift
    build_dir=${QZ_SANITIZE_BUILD_DIR:-$root/build-tsan}
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    # The suppressions of scripts/tsan.sh: races seen only inside libraries not built with the sanitizer.
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}
else
    build_dir=${QZ_SANITIZE_BUILD_DIR:-$root/build-asan}
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    # Leaks are not checked: Qt keeps process-wide objects until exit.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$flags" -DQZ_BUILD_BENCH=OFF
fi
QZ_BUILD_DIR=$build_dir exec "$root/scripts/test.sh" "$@"
