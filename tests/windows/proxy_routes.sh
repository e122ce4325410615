#!/bin/bash
# The connectivity check of Wrenkit.exe under Wine, through the routes the
# user's Internet settings name: none (direct), a fixed proxy, and a proxy
# configuration script. The proxy is a loopback tinyproxy that hands every
# request on to the reference server (nginx on loopback), so a test file on a
# host name nobody resolves is reachable through the proxy and only there.
# A host program (export_host connective) loads Wrenkit.exe and calls
# checkConnective: 0 means the proxy route answered first, 1 the direct one,
# -1 neither.
#   tests/windows/proxy_routes.sh <Wrenkit.exe> <export_host.exe>
# Prints one line per check and exits 1 when any check failed.
set -uo pipefail
tool=$1
host=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)

source "$repo/scripts/wine-sandbox.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-wine-proxy.XXXXXX")
server_pid=""
proxy_pid=""
cleanup() {
  if [ -n "$proxy_pid" ]; then kill "$proxy_pid" 2>/dev/null; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; fi
  wine_sandbox_leave
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$repo/tests/windows/checks.sh"

# The server: the test file (the 1x1 GIF whose digest the check expects) and a
# configuration script that names the proxy.
root=$scratch/root
mkdir -p "$root/pc"
echo R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs= | base64 -d >"$root/pc/test.gif"
"$repo/tools/serve/serve.sh" --root "$root" --state "$scratch/serve" >"$scratch/serve.log" 2>&1
server_pid=$(sed -n 's/^pid=//p' "$scratch/serve.log")
server=$(sed -n 's/^url=//p' "$scratch/serve.log")
check "the reference server runs" test -n "$server_pid"

# A free loopback port for the proxy, from the kernel's socket tables.
taken=" $(awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); printf "%d ", strtonum("0x" a[2]) }' /proc/net/tcp) "
proxy_port=""
while [ -z "$proxy_port" ]; do
  candidate=$(( ((RANDOM << 15) | RANDOM) % 12000 + 32000 ))
  case "$taken" in *" $candidate "*) ;; *) proxy_port=$candidate ;; esac
done
cat >"$scratch/tinyproxy.conf" <<CONF
Port $proxy_port
Listen 127.0.0.1
Timeout 30
Allow 127.0.0.1
LogFile "$scratch/tinyproxy.log"
LogLevel Info
MaxClients 20
Upstream http ${server#http://}
CONF
tinyproxy -d -c "$scratch/tinyproxy.conf" >"$scratch/tinyproxy.out" 2>&1 &
proxy_pid=$!
for _ in $(seq 100); do
  grep -q ":$(printf '%04X' "$proxy_port") 00000000:0000 0A" /proc/net/tcp 2>/dev/null && break
  sleep 0.1
done
check "tinyproxy listens on loopback" kill -0 "$proxy_pid"
printf 'function FindProxyForURL(url, host) { return "PROXY 127.0.0.1:%s"; }\n' "$proxy_port" >"$root/wrenkit.pac"

wine_sandbox_enter "$scratch"
drive=$WINEPREFIX/drive_c
mkdir -p "$drive/wk"
cp "$tool" "$drive/wk/Wrenkit.exe"
cp "$host" "$drive/wk/export_host.exe"

# The user's Internet settings as the system stores them: a version, a counter,
# the route flags (1 direct, 2 fixed proxy, 4 configuration script, 8 automatic
# detection), then the proxy, the bypass list and the script address, each a
# length and its characters.
settings() { # settings <flags> <proxy> <script URL>
  local hex
  hex=$(python3 - "$@" <<'PY'
import struct, sys
flags, proxy, script = int(sys.argv[1]), sys.argv[2].encode(), sys.argv[3].encode()
blob = struct.pack('<III', 0x46, 1, flags)
for text in (proxy, b'', script):
    blob += struct.pack('<I', len(text)) + text
print((blob + bytes(32)).hex())
PY
)
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections' \
    /v DefaultConnectionSettings /t REG_BINARY /d "$hex" /f >/dev/null 2>&1
}
connective() { # connective <test URL>: prints the check's result
  printf '[General]\ntestUrl=%s\n' "$1" >"$drive/wk/debug.ini"
  timeout 120 wine 'C:\wk\export_host.exe' 'C:\wk\Wrenkit.exe' connective 2>>"$scratch/wine.log" |
    tr -d '\r' | sed -n 's/^checkConnective=//p'
}
proxied() { grep -c "GET http://wrenkit-probe.invalid/pc/test.gif" "$scratch/tinyproxy.log" 2>/dev/null; }
is() { [ "$1" = "$2" ]; }

unreachable=http://wrenkit-probe.invalid/pc/test.gif

settings 1 "" ""
check "no proxy set: the direct route answers (1)" is "$(connective "$server/pc/test.gif")" 1
check "no proxy set: a host only a proxy could reach is not reached (-1)" is "$(connective "$unreachable")" -1
check "a page of other content with status 200 counts on no route (-1)" \
  is "$(connective "$server/wrenkit.pac")" -1
check "no request went through the proxy yet" is "$(proxied)" 0

# A fixed proxy, plain and tagged with its scheme as the settings dialog writes it.
for proxy in "127.0.0.1:$proxy_port" "http=127.0.0.1:$proxy_port"; do
  before=$(proxied)
  settings 3 "$proxy" ""
  check "fixed proxy \"$proxy\": the proxy route answers (0)" is "$(connective "$unreachable")" 0
  check "fixed proxy \"$proxy\": the request went through tinyproxy" test "$(proxied)" -gt "$before"
done
settings 3 "DIRECT" ""
check "a fixed proxy \"DIRECT\" is no proxy (-1)" is "$(connective "$unreachable")" -1

before=$(proxied)
settings 5 "" "$server/wrenkit.pac"
check "configuration script: the proxy it names answers (0)" is "$(connective "$unreachable")" 0
check "configuration script: fetched from the server" grep -q " /wrenkit.pac" "$scratch/serve/access.log"
check "configuration script: the request went through tinyproxy" test "$(proxied)" -gt "$before"

if [ "$failures" -ne 0 ]; then
  echo "--- tinyproxy log"; tail -n 30 "$scratch/tinyproxy.log" 2>/dev/null
  echo "--- access log"; cat "$scratch/serve/access.log" 2>/dev/null
  echo "--- wine log"; tail -n 30 "$scratch/wine.log"
fi
echo "$failures failed"
[ "$failures" -eq 0 ]
