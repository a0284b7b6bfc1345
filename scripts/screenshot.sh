#!/usr/bin/env bash
# Retakes docs/main-window.png: a store server and the admin program with a program folder of their own, on an
# X server without a window manager (Xvfb), as a new store's single administrator sees it after the login.
# Usage: scripts/screenshot.sh [output.png] [WIDTHxHEIGHT]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${QZ_BUILD_DIR:-$root/build}
out=${1:-$root/docs/main-window.png}
size=${2:-1366x768}
qelserv="$build_dir/app/qelserv"
qeladmin="$build_dir/app/qeladmin"
[ -x "$qelserv" ] && [ -x "$qeladmin" ] || { echo "screenshot: build the programs first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "screenshot: Xvfb missing (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d /tmp/qz-screenshot.XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

home="$work/home"
mkdir -p "$home" "$work/fb"
ln -s "$build_dir/app/imagens" "$home/imagens"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
name="qz-screenshot-$$"
printf 'Servidor=127.0.0.1\r\nUltimoServidor=127.0.0.1\r\nPortaServidor=%s\r\nNomeLocalServidor=%s\r\nPortaHttp=0\r\n' \
    "$port" "$name" > "$home/vuzuruzi.ini"
"$qelserv" --home "$home" --port "$port" --local-name "$name" &
pids+=($!)
for _ in $(seq 1 100); do
    "$qelserv" --probe --local-name "$name" && break
    sleep 0.1
done

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 "${size}x24" -fbdir "$work/fb" -nolisten tcp &
pids+=($!)
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb QZ_LOOPBACK_ONLY=1 "$qeladmin" --home "$home" &
pids+=($!)
# The login, the nine start steps and the layout.
sleep "${QZ_SCREENSHOT_WAIT:-12}"

# Xvfb keeps its screen as an XWD image: 32-bit pixels of a 24-bit visual.
python3 - "$work/fb/Xvfb_screen0" "$out" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, byte_order, bpp, bpl, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
if bpp != 32:
    sys.exit('screenshot: unexpected %d bits per pixel' % bpp)
pixels = data[header_size + 12 * ncolors:]
rows = []
for y in range(height):
    line = pixels[y * bpl:y * bpl + 4 * width]
    rgb = bytearray(3 * width)
    if byte_order == 0:  # least significant byte first: B G R X
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
    else:
        rgb[0::3], rgb[1::3], rgb[2::3] = line[1::4], line[2::4], line[3::4]
    rows.append(b'\0' + bytes(rgb))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
print('screenshot: %s (%dx%d)' % (sys.argv[2], width, height))
PY
