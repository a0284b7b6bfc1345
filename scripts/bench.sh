#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them: scripts/bench.sh [benchmark ...] (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QZ_BENCH_BUILD_DIR:-$(pwd)/build-bench}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF >/dev/null
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(qz_bench_db)
for b in "${benches[@]}"; do
    cmake --build "$build_dir" --target "$b"
    echo "== $b"
    "$build_dir/bench/$b"
done
