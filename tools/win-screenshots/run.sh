#!/bin/bash
# Takes the pictures of Wrenkit.exe's windows under Wine and Xvfb, in en-US and zh-CN, into
# docs/screenshots/windows/: the install page, the progress page (an install from the reference
# nginx server, held back with -maxSpeed), the error page and the uninstall page.
#   tools/win-screenshots/run.sh [build-win folder]      (default: build-win of this checkout)
# Needs scripts/setup.sh and scripts/setup-windows.sh, a built build-win (scripts/test-windows.sh
# builds it) and build/wrenkit-publish.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build-win}
out=$repo/docs/screenshots/windows
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-win-shots.XXXXXX")
export WINEPREFIX=$scratch/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$scratch/home
mkdir -p "$HOME" "$out"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A product to install: the Windows test product with the tool, published and served on loopback.
mkdir -p "$scratch/product"
cp "$build/Wrenkit.exe" "$scratch/product/Wrenkit.exe"
cp "$build/tests/test_product.dll" "$scratch/product/product.dll"
# Six megabytes that do not compress, so the held-back download takes half a minute.
head -c 6000000 /dev/urandom >"$scratch/product/payload.bin"
"$repo/build/wrenkit-publish" --product "$scratch/product" --version 1.0.0 --tool Wrenkit.exe \
  --package "core=1.0.0:product.dll,Wrenkit.exe,payload.bin" --entry product.dll --function QuorviaMain \
  --out "$scratch/server" >/dev/null
"$repo/tools/serve/serve.sh" --root "$scratch/server" --state "$scratch/serve" \
  --debug-ini "$scratch/served.ini" >"$scratch/serve.log"
server_pid=$(sed -n 's/^pid=//p' "$scratch/serve.log")

cat >"$scratch/shoot.sh" <<'SHOOT'
set -uo pipefail
build=$1 out=$2 served=$3
wineboot -i >/dev/null 2>&1
wineserver -w
drive=$WINEPREFIX/drive_c
mkdir -p "$drive/wk" "$drive/installed/1.0.0"
cp "$build/Wrenkit.exe" "$drive/wk/Wrenkit.exe"
cp "$build/Wrenkit.exe" "$drive/installed/Wrenkit.exe"
# Shoots the tool's window once it has shown the page: <file> <program> [arguments]
window_of() { timeout 60 xdotool search --sync --onlyvisible --classname wrenkit.exe | head -n 1; }
shoot() {
  local file=$1 window
  window=$(window_of)
  if [ -z "$window" ]; then
    echo "win-screenshots: no window for $file" >&2
    return 0
  fi
  sleep 2
  import -window root -crop "$(xdotool getwindowgeometry "$window" |
    sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')+$(xdotool getwindowgeometry "$window" |
    sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1+\2/p')" "$out/$file"
  echo "$window"
}
for lang in en-US zh-CN; do
  # Nothing answers on port 9, so an install ends on the error page.
  printf '[General]\r\nlang=%s\r\ndownloadPath=http://127.0.0.1:9\r\ncheckUrl=http://127.0.0.1:9/update\r\n' "$lang" \
    >"$drive/wk/debug.ini"
  cp "$drive/wk/debug.ini" "$drive/installed/debug.ini"
  timeout 120 wine 'C:\wk\Wrenkit.exe' >/dev/null 2>&1 &
  job=$!
  window=$(shoot "page1-install-$lang.png")
  xdotool mousemove --window "$window" 861 593 click 1
  for _ in $(seq 150); do
    xdotool getwindowgeometry "$window" | grep -q 'Geometry: 484x354' && break
    sleep 0.2
  done
  shoot "page2-error-$lang.png" >/dev/null
  xdotool mousemove --window "$window" 461 23 click 1
  wait "$job" || true
  # The install page again, against the server, slowed down so the progress page stays up.
  { printf '[General]\r\nlang=%s\r\n' "$lang"; grep '=' "$served"; } >"$drive/wk/debug.ini"
  timeout 120 wine 'C:\wk\Wrenkit.exe' install -maxSpeed 200000 >/dev/null 2>&1 &
  job=$!
  window=$(window_of)
  sleep 2
  xdotool mousemove --window "$window" 861 593 click 1
  sleep 6
  shoot "page3-progress-$lang.png" >/dev/null
  wait "$job" || true
  # The next pass downloads again: without the cached package its install is held back too.
  rm -rf "$drive/users/$(id -un)/AppData/Roaming/wrenkit" "$drive/users/$(id -un)/AppData/Roaming/Fenlake"
  wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit' /f >/dev/null 2>&1 || true

  printf '[General]\r\nversions=1.0.0\r\n' >"$drive/installed/versions.ini"
  timeout 120 wine 'C:\installed\Wrenkit.exe' uninstall >/dev/null 2>&1 &
  job=$!
  window=$(shoot "page4-uninstall-$lang.png")
  xdotool mousemove --window "$window" 295 289 click 1
  wait "$job" || true
done
SHOOT
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$scratch/shoot.sh" "$build" "$out" "$scratch/served.ini"
ls -1 "$out"
