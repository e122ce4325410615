#!/bin/bash
# The offline installer end to end under Wine, as a user without a network
# runs it: Wrenkit-offline.exe, run from the install root under Roaming app
# data, installs its built-in Quorvia 1.1.4 silently; the installed Wrenkit.exe
# launches the Windows demo product, which prints (and, with a display, shows
# in a message box) its name, version and command line. One fresh Wine prefix.
#   tests/windows/offline_install_runs.sh <Wrenkit-offline.exe> <demo product folder of 1.1.4>
# Prints one line per check and exits 1 when any check failed. Run it under
# xvfb-run: the message box needs a display.
set -uo pipefail
installer=$1
product=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/scripts/wine-sandbox.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-wine-offline.XXXXXX")
launch_job=""
cleanup() {
  if [ -n "$launch_job" ]; then kill "$launch_job" 2>/dev/null; fi
  wine_sandbox_leave
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The X display of the run (Xvfb in CI) is kept for the message box case only.
display=${DISPLAY:-}
wine_sandbox_enter "$scratch"

source "$repo/tests/windows/checks.sh"

root=$wine_user_dir/AppData/Roaming/wrenkit
root_path="$wine_user_path\\AppData\\Roaming\\wrenkit"
mkdir -p "$root"
cp "$installer" "$root/Wrenkit-offline.exe"
# A silent install goes into the folder the installer runs from. Every run is
# bounded: a program that hangs fails its checks instead of the job.
(cd "$root" && env -u DISPLAY timeout 180 wine Wrenkit-offline.exe install --silent --no-launch) \
  >"$scratch/install.log" 2>&1
status=$?
check "the offline installer's silent install exits 0" test "$status" -eq 0
check "versions.ini lists 1.1.4" \
  test "$(sed -n 's/^versions=//p' "$root/versions.ini" 2>/dev/null | tr -d '\r')" = 1.1.4
# The version folder is the product folder it was published from, plus the manifest.
same_as_product() { diff -r --exclude=manifest.xml "$product" "$root/1.1.4" >"$scratch/diff.log" 2>&1; }
check "the version folder holds exactly the published product" same_as_product
check "the version folder keeps its manifest" grep -q '<Entry file="quorvia.dll" function="QuorviaMain"/>' \
  "$root/1.1.4/manifest.xml"
check "the root's tool is the version's Wrenkit.exe" cmp -s "$root/Wrenkit.exe" "$product/Wrenkit.exe"

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit'
wine_reg_values "$uninstall_key" >"$scratch/uninstall.reg"
value() { sed -n "s/^$1 *REG_[A-Z]* *//p" "$2"; }
check "the uninstall entry names Quorvia 1.1.4" \
  test "$(value DisplayName "$scratch/uninstall.reg") $(value DisplayVersion "$scratch/uninstall.reg")" = \
  'Quorvia 1.1.4'
check "the uninstall entry's icon is the root's tool" \
  test "$(value DisplayIcon "$scratch/uninstall.reg")" = "$root_path\\Wrenkit.exe"
check "the uninstall entry runs the root's tool with uninstall" \
  grep -Eq "^UninstallString +REG_SZ +$(printf '%s' "$root_path" | sed 's/\\/\\\\/g')\\\\Wrenkit.exe +uninstall$" \
  "$scratch/uninstall.reg"
wine_reg_values 'HKCU\Software\Classes\wrenkit' >"$scratch/protocol.reg"
wine_reg_values 'HKCU\Software\Classes\wrenkit\shell\open\command' >"$scratch/command.reg"
check "the wrenkit: links are a URL protocol" grep -q '^URL Protocol' "$scratch/protocol.reg"
check "the wrenkit: links open the root's tool" \
  test "$(value '(Default)' "$scratch/command.reg" | tr -s ' ')" = "$root_path\\Wrenkit.exe %1"
check "the statistics identity is a machine GUID" \
  grep -Eq '^MachineUuid +REG_SZ +\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\}$' \
  <(wine_reg_values 'HKCU\Software\Fenlake\wrenkit')

# --- Launches through the installed tool. The product prints its lines in
# every case; it shows the message box only where a display is there.
launched() { # launched <output file> <lines...>: the output holds exactly these lines
  local expected
  expected=$(printf '%s\n' "${@:2}")
  test "$(tr -d '\r' <"$1")" = "$expected"
}
free_display=""
for number in $(seq 90 120); do
  if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
    free_display=":$number"
    break
  fi
done
#   case            DISPLAY of the product   arguments
while IFS='|' read -r what product_display arguments; do
  # shellcheck disable=SC2086 # the arguments are words of the table
  eval "set -- $arguments"
  (cd "$root" && env -u DISPLAY ${product_display:+DISPLAY=$product_display} timeout 60 wine Wrenkit.exe "$@") \
    </dev/null >"$scratch/launch.out" 2>"$scratch/launch.err"
  status=$?
  check "$what: the launcher exits 0" test "$status" -eq 0
  if [ "$#" -eq 0 ]; then
    check "$what: the product prints its name, version and command line" \
      launched "$scratch/launch.out" 'Quorvia 1.1.4' 'Command line: (none)'
  else
    check "$what: the product prints the command line it was given" \
      launched "$scratch/launch.out" 'Quorvia 1.1.4' 'Command line: wrenkit:open?id=7 "two words" café'
  fi
done <<TABLE
no display, no arguments||
no display, a link and a quoted word||'wrenkit:open?id=7' 'two words' 'café'
a display that is set but gone|$free_display|
TABLE

if [ -z "$display" ]; then
  check "the message box case has an X display (run under xvfb-run)" false
else
  (cd "$root" && DISPLAY=$display timeout 120 wine Wrenkit.exe) >"$scratch/box.out" 2>&1 &
  launch_job=$!
  box=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name '^Quorvia 1\.1\.4$' 2>/dev/null |
    head -n 1)
  check "with a display the product shows a message box titled Quorvia 1.1.4" test -n "$box"
  check "the product prints its lines before the box waits" \
    launched "$scratch/box.out" 'Quorvia 1.1.4' 'Command line: (none)'
  if [ -n "$box" ]; then
    sleep 1
    DISPLAY=$display xdotool windowfocus --sync "$box" key Return
  fi
  wait "$launch_job"
  status=$?
  launch_job=""
  check "closing the box ends the launcher with 0" test "$status" -eq 0
fi

if [ "$failures" -ne 0 ]; then
  echo "offline_install_runs.sh: $failures checks failed"
  for log in install.log diff.log launch.err; do
    echo "$log:"
    tail -n 20 "$scratch/$log" 2>/dev/null
  done
  exit 1
fi
echo "offline_install_runs.sh: every check held"
