#!/bin/bash
# Builds the smoke program with the Windows toolchain and runs it under Wine in a fresh Wine prefix:
# it reads a 7z made by 7z, writes and reads the registry, and fetches a file from a loopback HTTP
# server. Prints the build, Wine prefix and run times.
#   tools/win-smoke/run.sh [build folder]     (default: build-win-smoke in the repository)
# Needs scripts/setup-windows.sh to have run; honours WRENKIT_WIN32_PREFIX.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build-win-smoke}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-win-smoke.XXXXXX")
export WINEPREFIX=$scratch/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.1f", b - a }'; }

started=$(seconds)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$repo/tools/win-smoke" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" "${launcher[@]}" >"$scratch/configure.log" 2>&1 ||
  { tail -n 30 "$scratch/configure.log"; exit 1; }
cmake --build "$build" >"$scratch/build.log" 2>&1 || { tail -n 30 "$scratch/build.log"; exit 1; }
echo "build: $(elapsed "$started") s, $(du -k "$build/win-smoke.exe" | cut -f1) KiB exe"

# A solid LZMA2 7z with a random payload under a non-ASCII name.
mkdir -p "$scratch/content/sub" "$scratch/www"
head -c 300000 /dev/urandom >"$scratch/content/sub/daten-ü.bin"
echo "readme" >"$scratch/content/readme.txt"
(cd "$scratch/content" && 7z a -t7z -m0=lzma2 -ms=on "$scratch/sample.7z" sub readme.txt >/dev/null)
digest=$(sha256sum "$scratch/content/sub/daten-ü.bin" | cut -d' ' -f1)

body="served on loopback $RANDOM"
printf '%s' "$body" >"$scratch/www/greeting.txt"
python3 -u -m http.server --bind 127.0.0.1 --directory "$scratch/www" 0 >"$scratch/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$scratch/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the loopback server did not start"; cat "$scratch/server.log"; exit 1; }

started=$(seconds)
wineboot -i >/dev/null 2>&1
wineserver -w
echo "wine prefix: $(elapsed "$started") s, $(du -sm "$WINEPREFIX" | cut -f1) MB"

windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
started=$(seconds)
status=0
wine "$build/win-smoke.exe" "$(windows_path "$scratch/sample.7z")" "sub/daten-ü.bin" "$digest" \
  "http://127.0.0.1:$port/greeting.txt" "$body" || status=$?
echo "run: $(elapsed "$started") s, exit status $status"
# The value must be in the real registry, as seen from outside the program.
if ! wine reg query 'HKCU\Software\WrenkitSmoke' /v Greeting 2>/dev/null | grep -q Greeting; then
  echo "FAILED: reg query does not see HKCU\\Software\\WrenkitSmoke\\Greeting"
  status=1
fi
exit $status
