#!/bin/bash
# The online path of the Windows demo product under Wine, against the
# reference server (tools/serve/serve.sh: nginx on loopback) serving a copy of
# build-win/demo-server: Wrenkit.exe installs Quorvia 1.1.4 into the root
# under Roaming app data, launches it, updates it to 1.2.0 once the publisher
# offers that (the old version removed, a waiting product told), launches
# 1.2.0 and uninstalls. One fresh Wine prefix; every run headless.
#   tests/windows/online_demo_runs.sh <Wrenkit.exe> <demo-server> <wrenkit-publish> <update_listener.exe>
# Prints one line per check and exits 1 when any check failed.
set -uo pipefail
tool=$1
published=$2
publisher=$3
listener=$4
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/scripts/wine-sandbox.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-wine-online.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; fi
  wine_sandbox_leave
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The product prints what it would show; no message box waits for a click.
unset DISPLAY
wine_sandbox_enter "$scratch/sandbox"

source "$repo/tests/windows/checks.sh"
root=$wine_user_dir/AppData/Roaming/wrenkit
run_tool() { # run_tool <output file> <arguments...>: the root's tool, bounded
  local output=$1
  shift
  (cd "$root" && timeout 180 wine Wrenkit.exe "$@") </dev/null >"$output" 2>>"$scratch/wine.log"
}
# A plain start after an install swaps in the tool the install staged
# (Wrenkit.exe.pending) through a copy that starts the tool again, and that
# one launches the product: wait for the prefix's programs to end.
launch() { # launch <output file>
  run_tool "$1"
  local status=$?
  wine_settle
  return $status
}
launched() { # launched <output file> <version>
  printf '%s\n' "$(tr -d '\r' <"$1")" | grep -v '^iRet=' >"$1.lines"
  test "$(cat "$1.lines")" = "$(printf 'Quorvia %s\nCommand line: (none)' "$2")"
}
versions() { sed -n 's/^versions=//p' "$root/versions.ini" 2>/dev/null | tr -d '\r'; }
about() { tr -d '\r\n' <"$root/$1/assets/about/about.txt" 2>/dev/null; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit'
display_version() { wine_reg_values "$uninstall_key" | sed -n 's/^DisplayVersion *REG_SZ *//p'; }

cp -a "$published" "$scratch/server"
"$repo/tools/serve/serve.sh" --root "$scratch/server" --state "$scratch/serve" \
  --debug-ini "$scratch/debug.ini" >"$scratch/serve.log" 2>&1
server_pid=$(sed -n 's/^pid=//p' "$scratch/serve.log")
check "the reference server runs" test -n "$server_pid"
access_log=$scratch/serve/access.log

mkdir -p "$root"
cp "$tool" "$root/Wrenkit.exe"
cp "$scratch/debug.ini" "$root/debug.ini"
run_tool "$scratch/install.out" install --silent --no-launch
status=$?
check "a silent online install exits 0" test "$status" -eq 0
check "the install lists 1.1.4" test "$(versions)" = 1.1.4
check "the version folder holds the 1.1.4 product" test "$(about 1.1.4)" = 'Quorvia 1.1.4' -a -s "$root/1.1.4/quorvia.dll"
check "the uninstall entry names 1.1.4" test "$(display_version)" = 1.1.4
launch "$scratch/launch-1.1.4.out"
status=$?
check "the launch exits 0" test "$status" -eq 0
check "the launched product is Quorvia 1.1.4" launched "$scratch/launch-1.1.4.out" 1.1.4

"$publisher" --out "$scratch/server" --offer 1.2.0 >>"$scratch/serve.log" 2>&1
check "the publisher offers 1.2.0" grep -q '"updateInfo":"1.2.0"' "$scratch/server/update/check4update"
# The product, waiting for the notification while the update runs.
listening=$scratch/listening.txt notified=$scratch/notified.txt
(timeout 150 wine "$listener" "Z:${notified//\//\\}" "Z:${listening//\//\\}") \
  </dev/null >>"$scratch/wine.log" 2>&1 &
listener_job=$!
for _ in $(seq 150); do
  [ -e "$listening" ] && break
  sleep 0.2
done
check "the product's listener is ready" test -e "$listening"
run_tool "$scratch/update.out" update -sourceVersion 1.1.4
status=$?
check "update exits 0" test "$status" -eq 0
check "update lists 1.2.0 alone" test "$(versions)" = 1.2.0
check "update removes the 1.1.4 folder" test ! -e "$root/1.1.4"
check "the version folder holds the 1.2.0 product" \
  test "$(about 1.2.0)" = 'Quorvia 1.2.0' -a -s "$root/1.2.0/assets/data/levels/level-03.json"
check "the uninstall entry names 1.2.0" test "$(display_version)" = 1.2.0
wait "$listener_job"
check "the waiting product is told the update succeeded" \
  test "$(tr -d '\r\n' <"$notified" 2>/dev/null)" = 'wParam=1 lParam=0'
launch "$scratch/launch-1.2.0.out"
status=$?
check "the launch after the update exits 0" test "$status" -eq 0
check "the launched product is Quorvia 1.2.0" launched "$scratch/launch-1.2.0.out" 1.2.0

# The requests of install and update, in order (what the Linux build asks too).
requests() { sed -n 's/^[^ ]* [^ ]* [0-9]* [0-9]* \(GET\|HEAD\) //p' "$access_log"; }
in_order() { # in_order <pattern...>: each pattern matches a request after the one before
  requests | awk -v patterns="$(printf '%s\n' "$@")" '
    BEGIN { count = split(patterns, wanted, "\n"); next_one = 1 }
    next_one <= count && $0 ~ wanted[next_one] { next_one++ }
    END { exit next_one <= count }'
}
for version in 1.1.4 1.2.0; do
  from=$([ "$version" = 1.1.4 ] && echo 0.0.0 || echo 1.1.4)
  check "the server saw the $version sequence: check, acquire, manifest, packages, reports" \
    in_order "^/pc/test.gif$" "^/update/check4update.*sv=$from" "^/update/acquire.*sv=$from&tv=$version" \
    "^/pc/wrenkit/manifest/$version.xml$" "^/pc/wrenkit/core/core_$version.7z$" \
    "^/pc/wrenkit/assets/assets_$version.7z$" "^/update/report[?]scode=900.*tv=$version" \
    "^/update/report[?]scode=901.*tv=$version"
done
has_statistics() { requests | grep -q '^/stat/c.gif?act=websdkprotocol&'; }
check "the install sends statistics events" has_statistics
check "every request was answered" test -z "$(awk '$3 != 200' "$access_log")"

run_tool "$scratch/uninstall.out" uninstall --silent
status=$?
wine_settle
check "a silent uninstall exits 0" test "$status" -eq 0
check "the uninstall removes the versions and versions.ini" \
  test ! -e "$root/1.2.0" -a ! -e "$root/versions.ini" -a ! -e "$root/Wrenkit.exe.pending"
# The running tool cannot delete its own file, and debug.ini was not the install's.
check "the root keeps only the running tool and debug.ini" \
  test "$(ls -A "$root" 2>/dev/null | tr '\n' ' ')" = "Wrenkit.exe debug.ini "
check "the uninstall removes the uninstall entry" test -z "$(wine_reg_values "$uninstall_key")"
check "the uninstall empties the wrenkit: protocol key" \
  test -z "$(wine_reg_values 'HKCU\Software\Classes\wrenkit')"
check "the uninstall removes the package cache" test ! -e "$wine_user_dir/AppData/Roaming/Fenlake/wrenkit/packages"
check "the statistics identity stays" grep -q '^MachineUuid' <(wine_reg_values 'HKCU\Software\Fenlake\wrenkit')

if [ "$failures" -ne 0 ]; then
  echo "online_demo_runs.sh: $failures checks failed; Wine's output:"
  tail -n 40 "$scratch/wine.log"
  echo "server requests:"
  tail -n 40 "$access_log" 2>/dev/null
  exit 1
fi
echo "online_demo_runs.sh: every check held"
