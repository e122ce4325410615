#!/bin/bash
# Runs Wrenkit.exe under Wine the way the system and its users start it: as a
# library for a host, with its verbs, and as the launcher of an installed
# version. One fresh Wine prefix for the whole run; real files and processes.
#   tests/windows/process_runs.sh <Wrenkit.exe> <test_product.dll> <export_host.exe>
# Prints one line per check and exits 1 when any check failed.
set -uo pipefail
tool=$1
product=$2
host=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-wine-runs.XXXXXX")
export WINEPREFIX=$scratch/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
check() { # check <description> <command...>
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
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

if [ "$failures" -ne 0 ]; then
  echo "process_runs.sh: $failures checks failed; Wine's output:"
  tail -n 40 "$scratch/wine.log"
  exit 1
fi
echo "process_runs.sh: every check held"
