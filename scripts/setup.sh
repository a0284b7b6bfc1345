#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need (only those missing), then configures and
# builds. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${QZ_BUILD_DIR:-$root/build}

missing=()
while read -r pkg; do
    [ -z "$pkg" ] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == *"install ok installed"* ]] || missing+=("$pkg")
done < scripts/packages.txt

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "setup: run as root to install: ${missing[*]}" >&2; exit 1; }
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${QZ_BUILD_TYPE:-RelWithDebInfo}"
fi
# QZ_WERROR=ON|OFF switches warnings as errors on an existing build too (the CI script sets it).
if [ -n "${QZ_WERROR:-}" ]; then
    cmake "$build_dir" -DQZ_WERROR="$QZ_WERROR" >/dev/null
fi
# QZ_DEBUG_INFO=OFF builds without debug information (the CI script sets it).
if [ -n "${QZ_DEBUG_INFO:-}" ]; then
    cmake "$build_dir" -DQZ_DEBUG_INFO="$QZ_DEBUG_INFO" >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)"
