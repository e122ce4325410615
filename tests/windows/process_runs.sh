#!/bin/bash
# Runs Wrenkit.exe under Wine the way the system and its users start it: as a
# library for a host, with its verbs, as the launcher of an installed version,
# and headless against the reference server (tools/serve/serve.sh: nginx on
# loopback) serving a product published with the Linux publisher. One fresh
# Wine prefix for the whole run; real files, registry, processes and sockets.
#   tests/windows/process_runs.sh <Wrenkit.exe> <test_product.dll> <export_host.exe> <wrenkit-publish>
#                                 <update_listener.exe>
# Prints one line per check and exits 1 when any check failed.
set -uo pipefail
tool=$1
product=$2
host=$3
publisher=$4
listener=$5
repo=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-wine-runs.XXXXXX")
export WINEPREFIX=$scratch/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine links the Windows profile's folders (Desktop, Documents) to the Unix
# user's: point them at the scratch folder too.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export XDG_CACHE_HOME=$scratch/home/.cache XDG_DESKTOP_DIR=$scratch/home/Desktop
mkdir -p "$HOME/Desktop"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; fi
  wineserver -k >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$repo/tests/windows/checks.sh"
# Waits up to 30 s for a path to appear (a started process runs on its own).
appears() {
  local i
  for i in $(seq 150); do
    [ -e "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

wineboot -i >/dev/null 2>&1
wineserver -w
# A crash ends the program at once instead of starting Wine's debugger.
wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1
drive=$WINEPREFIX/drive_c
mkdir -p "$drive/wk"
cp "$tool" "$drive/wk/Wrenkit.exe"
cp "$host" "$drive/wk/export_host.exe"
cp "$listener" "$drive/wk/update_listener.exe"
# Every run is bounded: a program that hangs fails its checks instead of the job.
run() { # run <program> <arguments...>: exit status of the Windows program
  timeout 120 wine "$@" >>"$scratch/wine.log" 2>&1
}

# --- Exports: a host loads the program file and calls it by ordinal.
timeout 120 wine 'C:\wk\export_host.exe' 'C:\wk\Wrenkit.exe' >"$scratch/host.log" 2>&1
status=$?
sed 's/^/    /' "$scratch/host.log"
check "a host loads Wrenkit.exe and calls its exports" test "$status" -eq 0

# --- createDirectory: every path given, missing parents included; always 0.
run 'C:\wk\Wrenkit.exe' createDirectory 'C:\made\a\b' 'C:\made2' 'Q:\no\drive'
status=$?
check "createDirectory exits 0" test "$status" -eq 0
check "createDirectory makes every level" test -d "$drive/made/a/b"
check "createDirectory makes each path" test -d "$drive/made2"

# --- replace: a move over an existing file, then the follow-up command.
mkdir -p "$drive/r/tree/sub"
printf old >"$drive/r/target.txt"
printf new >"$drive/r/source.txt"
printf x >"$drive/r/tree/sub/file"
run 'C:\wk\Wrenkit.exe' replace 'C:\r\target.txt' 'C:\r\source.txt' 5 1 'C:\r\tree' '""' 3 1 \
  -- 'C:\wk\Wrenkit.exe' createDirectory 'C:\followed'
status=$?
check "replace exits 1 when it started the follow-up command" test "$status" -eq 1
check "replace moved the source over the target" test "$(cat "$drive/r/target.txt" 2>/dev/null)" = new
check "replace left no source behind" test ! -e "$drive/r/source.txt"
check "a two-quote source deletes a whole tree" test ! -e "$drive/r/tree"
check "the follow-up command ran" appears "$drive/followed"
run 'C:\wk\Wrenkit.exe' replace 'C:\r\target.txt' 'C:\r\missing.txt' 2 0 'C:\r\target.txt' '""' 1 1
status=$?
check "a failed group with continue flag 0 exits -1" test "$status" -eq 255
check "the group after a stopping failure is not attempted" test -e "$drive/r/target.txt"

# --- The launcher: the newest listed version's entry function gets the tail.
root=$drive/root
mkdir -p "$root/1.0.1"
cp "$tool" "$root/Wrenkit.exe"
cp "$product" "$root/1.0.1/product.dll"
digest=$(md5sum "$product" | cut -d' ' -f1)
cat >"$root/1.0.1/manifest.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Manifest version="1.0.1">
  <Entry file="product.dll" function="QuorviaMain"/>
  <FileIntegrity package="core" fileList="product.dll:$digest"/>
</Manifest>
XML
printf '[General]\r\nversions=1.0.1\r\n' >"$root/versions.ini"
record=$scratch/record.txt
WRENKIT_TEST_PRODUCT_RECORD="Z:${record//\//\\}" WRENKIT_TEST_PRODUCT_RESULT=42 \
  run 'C:\root\Wrenkit.exe' 'wrenkit:open?id=7' 'two words' 'café'
status=$?
check "the launcher returns the entry function's result" test "$status" -eq 42
line() { sed -n "s/^$1=//p" "$record" 2>/dev/null | tr -d '\r'; }
check "the entry function runs in its version folder" test "$(line cwd)" = 'C:\root\1.0.1'
check "the version folder leads PATH" test "$(line PATH | cut -d';' -f1)" = 'C:\root\1.0.1'
check "the entry function gets the tail as the system keeps it" \
  test "$(line tail)" = 'wrenkit:open?id=7 "two words" café'

# --- Headless runs against the reference server.
eventually() { # eventually <command...>: true within 30 s
  local i
  for i in $(seq 150); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
gone() {
  local i
  for i in $(seq 150); do
    [ ! -e "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
# swap_staged_tool <version>: a tool staged beside the running one (which
# Windows does not let an install replace) is swapped in by the next plain
# start, through a temporary copy that starts the tool again; that one
# launches the installed version.
swap_staged_tool() {
  local version=$1
  check "the install stages the tool of $version beside the running one" test -e "$app/Wrenkit.exe.pending"
  rm -f "$record"
  WRENKIT_TEST_PRODUCT_RECORD="Z:${record//\//\\}" WRENKIT_TEST_PRODUCT_RESULT=0 run 'C:\app\Wrenkit.exe'
  local status=$?
  check "a start with a staged tool exits 0" test "$status" -eq 0
  check "the staged tool of $version is swapped in" gone "$app/Wrenkit.exe.pending"
  check "the root's tool is the one $version carries" \
    test "$(tail -c 13 "$app/Wrenkit.exe" 2>/dev/null)" = "tool of $version"
  check "the restarted tool launches $version" appears "$record"
  check "the launched version is $version" test "$(line cwd)" = "C:\\app\\$version"
  # The restarted tool and its product have ended before the next step.
  wineserver -w
  check "the temporary copy that swapped the tool is gone with it" \
    test -z "$(find "$drive/users" "$app" -name 'Wrenkit.exe-*' 2>/dev/null)"
}
not_in_publish_log() { ! grep -q "$1" "$scratch/publish.log"; }
publish() { # publish <version>: the test product with the tool, in two packages
  local product=$scratch/product-$1
  mkdir -p "$product/data"
  cp "$tool" "$product/Wrenkit.exe"
  # Each version carries a tool of its own bytes (data after the image is
  # ignored by the loader), so an update has a new tool to stage.
  printf 'tool of %s' "$1" >>"$product/Wrenkit.exe"
  cp "$2" "$product/product.dll"
  printf 'version %s, ü\n' "$1" >"$product/data/readme-ü.txt"
  "$publisher" --product "$product" --version "$1" --tool Wrenkit.exe \
    --package "core=$1:product.dll,Wrenkit.exe" --package "assets=$1:data" \
    --entry product.dll --function QuorviaMain --out "$scratch/server" >>"$scratch/publish.log" 2>&1
}
check "the publisher publishes version 1.0.1" publish 1.0.1 "$product"
check "the publisher finds the tool by its Windows name" not_in_publish_log "holds no executable"
"$repo/tools/serve/serve.sh" --root "$scratch/server" --state "$scratch/serve" \
  --debug-ini "$scratch/debug.ini" >"$scratch/serve.log" 2>&1
server_pid=$(sed -n 's/^pid=//p' "$scratch/serve.log")
check "the reference server runs" test -n "$server_pid"
app=$drive/app
mkdir -p "$app"
cp "$tool" "$app/Wrenkit.exe"
cp "$scratch/debug.ini" "$app/debug.ini"
versions() { sed -n 's/^versions=//p' "$app/versions.ini" 2>/dev/null | tr -d '\r'; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit'
registered() { wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep -q "$1"; }

run 'C:\app\Wrenkit.exe' install --silent --no-launch
status=$?
check "a silent online install exits 0" test "$status" -eq 0
check "the install lists version 1.0.1" test "$(versions)" = 1.0.1
check "the version folder holds the published files" \
  test "$(cat "$app/1.0.1/data/readme-ü.txt" 2>/dev/null)" = 'version 1.0.1, ü'
check "the uninstall entry is in the registry" registered 'DisplayVersion    REG_SZ    1.0.1'
desktop=$drive/users/$(id -un)/Desktop
rm -f "$desktop"/*.lnk
run 'C:\app\Wrenkit.exe' createShortcut
status=$?
check "createShortcut exits 0" test "$status" -eq 0
check "createShortcut puts the product's link on the desktop" test -s "$desktop/QuorVia.lnk"
check "createShortcut puts a link in the programs menu" \
  test -n "$(find "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" -name '*.lnk')"

run 'C:\app\Wrenkit.exe' install --silent --no-launch
status=$?
check "a second silent install of the installed version exits -100" test "$status" -eq 156

# The install brought a tool of its own; the running one could not be
# replaced, so it waits as Wrenkit.exe.pending for the next plain start.
swap_staged_tool "1.0.1"
WRENKIT_TEST_PRODUCT_RECORD="Z:${record//\//\\}" WRENKIT_TEST_PRODUCT_RESULT=3 run 'C:\app\Wrenkit.exe' again
status=$?
check "the installed root launches the installed version" test "$status" -eq 3
check "the launched version is 1.0.1" test "$(line cwd)" = 'C:\app\1.0.1'

check "the publisher publishes version 1.0.2" publish 1.0.2 "$product"
# A product waiting for the notification while the update runs.
timeout 150 wine 'C:\wk\update_listener.exe' 'C:\wk\notified.txt' 'C:\wk\listening.txt' \
  >>"$scratch/wine.log" 2>&1 &
listener_job=$!
check "the product's listener is ready" appears "$drive/wk/listening.txt"
run 'C:\app\Wrenkit.exe' update -sourceVersion 1.0.1
status=$?
check "update exits 0" test "$status" -eq 0
check "update installs 1.0.2 and removes 1.0.1" test "$(versions)" = 1.0.2 -a ! -e "$app/1.0.1"
check "the uninstall entry names 1.0.2" registered 'DisplayVersion    REG_SZ    1.0.2'
wait "$listener_job"
check "the waiting product is told the update succeeded" \
  test "$(tr -d '\r\n' <"$drive/wk/notified.txt" 2>/dev/null)" = 'wParam=1 lParam=0'

# The running tool could not replace itself: the next plain start swaps the
# staged copy in through a temporary copy, which starts the tool again.
swap_staged_tool "1.0.2"

run 'C:\app\Wrenkit.exe' download
status=$?
check "download exits 0" test "$status" -eq 0
check "download leaves the package in the cache" \
  test -s "$drive/users/$(id -un)/AppData/Roaming/Fenlake/wrenkit/packages/core/1.0.2.7z"

run 'C:\app\Wrenkit.exe' uninstall --silent
status=$?
check "a silent uninstall exits 0" test "$status" -eq 0
check "the uninstall removes the versions" test ! -e "$app/1.0.2" -a ! -e "$app/versions.ini"
check "the uninstall removes the registry entry" test "$(registered DisplayVersion && echo yes)" != yes
check "the server saw the whole sequence" grep -q 'GET /pc/wrenkit/core/core_1.0.2.7z' "$scratch/serve/access.log"
# Every run above sent its statistics events: each in the collector's exact
# form, all with the machine id stored in the real registry and the same
# fingerprint from process to process.
machine_uuid=$(wine reg query 'HKCU\Software\Fenlake\wrenkit' /v MachineUuid 2>/dev/null | tr -d '\r' |
  sed -n 's/.*MachineUuid *REG_SZ *//p')
check "the machine id is stored in the registry" test -n "$machine_uuid"
check "every statistics event has the collector's form and one machine's identity" \
  python3 "$repo/tests/windows/check_event_urls.py" "$scratch/serve/access.log" "$machine_uuid"

# --- The windows, driven by clicks on the X display (Xvfb in CI): an
# interactive install from a downloaded tool, then the uninstall window of
# the installed root.
roaming=$drive/users/$(id -un)/AppData/Roaming/wrenkit
if [ -z "${DISPLAY:-}" ]; then
  check "the window runs have an X display (run under xvfb-run)" false
else
  # open_window <program> [arguments...]: starts the tool in the background
  # (window_job) and finds its window once shown (window; empty when none
  # shows within a minute).
  open_window() {
    timeout 120 wine "$@" >>"$scratch/wine.log" 2>&1 &
    window_job=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --classname wrenkit.exe 2>/dev/null | head -n 1)
    if [ -n "$window" ]; then sleep 1; fi
  }
  # Small pages (error, uninstall) show in a smaller window than the install page.
  small_page() { # small_page <window>
    local i
    for i in $(seq 150); do
      xdotool getwindowgeometry "$1" 2>/dev/null | grep -q 'Geometry: 484x354' && return 0
      sleep 0.2
    done
    return 1
  }
  install_log=$drive/users/$(id -un)/AppData/Roaming/log/WrenkitInstall.log
  manifest_tries() { grep -ac 'manifestPhaseFromInternet sUrl' "$install_log" 2>/dev/null; }

  # Nothing answers: the error page, its retry and its close (-101).
  printf '[General]\r\ndownloadPath=http://127.0.0.1:9\r\ncheckUrl=http://127.0.0.1:9/update\r\n' \
    >"$drive/wk/debug.ini"
  open_window 'C:\wk\Wrenkit.exe'
  check "the install window appears" test -n "$window"
  if [ -n "$window" ]; then
    xdotool mousemove --window "$window" 861 593 click 1
    check "a failed install shows the error page" small_page "$window"
    tries=$(manifest_tries)
    # Retry, in the error page's client coordinates: the pipeline runs again
    # and fails again.
    xdotool mousemove --window "$window" 230 280 click 1
    more_tries() { [ "$(manifest_tries)" -gt "$tries" ]; }
    check "Retry runs the install again" eventually more_tries
    sleep 2
    check "the error page shows again" small_page "$window"
    # Close, top right.
    xdotool mousemove --window "$window" 461 23 click 1
  fi
  wait "$window_job"
  status=$?
  check "closing the error page ends the run with -101" test "$status" -eq 155
  check "a failed install leaves nothing installed" test ! -e "$roaming/versions.ini"

  cp "$scratch/debug.ini" "$drive/wk/debug.ini"
  rm -f "$record"
  WRENKIT_TEST_PRODUCT_RECORD="Z:${record//\//\\}" open_window 'C:\wk\Wrenkit.exe'
  check "the install window appears again" test -n "$window"
  if [ -n "$window" ]; then
    # A folder typed into the path box (its client rectangle), then the
    # install button, in the install window's client coordinates.
    xdotool mousemove --window "$window" 400 593 click 1
    # Typed through the X server's test extension into the focused box:
    # events sent to a window directly carry no Shift, so ":" would be ";".
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 'C:\Program Files\Quorvia Typed'
    xdotool mousemove --window "$window" 861 593 click 1
  fi
  check "pressing Install installs and starts the product" appears "$record"
  check "the product started by the installer is told so" test "$(line tail)" = --fromeInstaller
  roaming="$drive/Program Files/Quorvia Typed"
  check "the window installs into the typed folder" \
    test "$(sed -n 's/^versions=//p' "$roaming/versions.ini" 2>/dev/null | tr -d '\r')" = 1.0.2
  wait "$window_job"
  cp "$scratch/debug.ini" "$roaming/debug.ini"
  # Cancel leaves everything as it is.
  open_window 'C:\Program Files\Quorvia Typed\Wrenkit.exe' uninstall
  check "the uninstall window appears" test -n "$window"
  if [ -n "$window" ]; then
    xdotool mousemove --window "$window" 295 289 click 1
  fi
  wait "$window_job"
  check "Cancel in the uninstall window keeps the installation" test -e "$roaming/versions.ini" -a -d "$roaming/1.0.2"
  open_window 'C:\Program Files\Quorvia Typed\Wrenkit.exe' uninstall
  check "the uninstall window appears again" test -n "$window"
  if [ -n "$window" ]; then
    # The uninstall button, in the uninstall window's client coordinates.
    xdotool mousemove --window "$window" 165 289 click 1
  fi
  check "pressing Uninstall removes the installation" gone "$roaming/versions.ini"
  wait "$window_job"
  check "the uninstall window's run removes the registry entry" \
    test "$(registered DisplayVersion && echo yes)" != yes
fi

if [ "$failures" -ne 0 ]; then
  echo "process_runs.sh: $failures checks failed; Wine's output:"
  tail -n 40 "$scratch/wine.log"
  echo "publisher:"
  tail -n 10 "$scratch/publish.log" 2>/dev/null
  echo "server requests:"
  tail -n 30 "$scratch/serve/access.log" 2>/dev/null
  exit 1
fi
echo "process_runs.sh: every check held"
