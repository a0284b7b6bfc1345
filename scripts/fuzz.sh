#!/usr/bin/env bash
# Fuzzes the object and list stream readers with libFuzzer in a separate clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer. The normal build does not need clang: it replays the saved corpus as a CTest test.
#
#   scripts/fuzz.sh [SECONDS]        run for SECONDS (default 600); new inputs go to the build's work corpus
#   scripts/fuzz.sh --merge          fold the work corpus, minimised, into the saved one (tests/fuzz/corpus)
#   QZ_FUZZ_TARGET=report_template   fuzz the report template reader instead of the stream readers
#   QZ_FUZZ_TARGET=word_keys         fuzz the word keys of a text (the word index)
#   QZ_FUZZ_TARGET=movest            fuzz the posting request a terminal sends (a sale with its items and payments)
#   QZ_FUZZ_TARGET=danfe_nfe         fuzz the NF-e reader (a supplier's note, its items and duplicates)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${QZ_FUZZ_BUILD_DIR:-$root/build-fuzz}
target=${QZ_FUZZ_TARGET:-object_stream}
saved="$root/tests/fuzz/corpus/$target"
work="$build_dir/corpus/$target"

need=()
command -v clang++-14 >/dev/null || need+=(clang-14)
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
if ((${#need[@]})); then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DQZ_FUZZ=ON -DQZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target "qz_fuzz_$target"
fuzzer="$build_dir/tests/fuzz/qz_fuzz_$target"
mkdir -p "$work" "$build_dir/crashes"

if [[ "${1:-}" == "--merge" ]]; then
    "$fuzzer" -merge=1 "$saved" "$work"
    exit 0
fi

seconds=${1:-600}
# A sale with a few items and payments is longer than the other readers' inputs.
max_len=4096
[[ "$target" == movest ]] && max_len=16384
[[ "$target" == danfe_nfe ]] && max_len=16384
# A target may carry a dictionary of its tokens (tag names of a document format).
dict=()
[[ -f "$root/tests/fuzz/$target.dict" ]] && dict=(-dict="$root/tests/fuzz/$target.dict")
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" "${dict[@]}" \
    -artifact_prefix="$build_dir/crashes/" -print_final_stats=1 "$work" "$saved"
