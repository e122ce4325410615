#!/bin/bash
# The online path with the Windows build, under Wine, against the reference
# server tools/serve (nginx on a loopback port): the sequence of
# scripts/online-demo.sh --unsigned, in a fresh Wine prefix in a sandbox.
#   0. builds the Linux publisher (build/) and Wrenkit.exe with the Windows demo
#      product's published tree build-win/demo-server (which offers 1.1.4),
#   1. serves a copy of that tree,
#   2. installs Quorvia 1.1.4 online into the root under Roaming app data:
#      Wrenkit.exe install --silent --no-launch, with the debug.ini lines
#      serve.sh printed beside the tool,
#   3. launches it through the installed root's Wrenkit.exe,
#   4. rolls out 1.2.0: wrenkit-publish --out SERVERDIR --offer 1.2.0,
#   5. updates the installation while a product waits for the update
#      notification: Wrenkit.exe update -sourceVersion 1.1.4 from the install
#      root (1.2.0 installed, 1.1.4 removed), and launches it again,
#   6. uninstalls it: Wrenkit.exe uninstall --silent,
#   7. shows the server's access log (update checks, reports, downloads,
#      statistics events) and stops nginx by its pid.
#
#   scripts/online-demo-windows.sh
#
# Every run is headless: the product prints what it would show. Needs
# scripts/setup.sh and scripts/setup-windows.sh to have run (as root).
# WRENKIT_BUILD_DIR and WRENKIT_WIN_BUILD_DIR name other build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd -P)"

case "${1:-}" in
  "") ;;
  -h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "online-demo-windows.sh: unknown argument \"$1\"; see --help" >&2; exit 2 ;;
esac

step() {
  printf '\n== %s\n' "$*"
}
for program in wine wineserver nginx i686-w64-mingw32-g++-posix; do
  command -v "$program" >/dev/null 2>&1 || { echo "online-demo-windows.sh: $program is missing:" \
    "run scripts/setup.sh and scripts/setup-windows.sh (as root)" >&2; exit 1; }
done

build="$source_dir/${WRENKIT_BUILD_DIR:-build}"
build_win="$source_dir/${WRENKIT_WIN_BUILD_DIR:-build-win}"
step "0. Build: the Linux publisher ($build), then Wrenkit.exe and the demo product ($build_win)"
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
cmake --build "$build" -j"$(nproc)" --target wrenkit_publish
# shellcheck disable=SC2086
cmake -S . -B "$build_win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DWRENKIT_LINUX_PUBLISHER="$build/wrenkit-publish" $launcher >/dev/null
# The update listener stands for a running product that waits to be told.
cmake --build "$build_win" -j"$(nproc)" --target wrenkit_tool quorvia_demo wrenkit_update_listener
listener="$build_win/tests/update_listener.exe"
for file in "$build_win/Wrenkit.exe" "$build_win/demo-server/update/check4update" "$listener"; do
  [ -f "$file" ] || { echo "online-demo-windows.sh: the build made no $file" >&2; exit 1; }
done

# shellcheck source=scripts/wine-sandbox.sh
source "$source_dir/scripts/wine-sandbox.sh"
sandbox="$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-online-windows-XXXXXX")"
unset DISPLAY
server_dir="$sandbox/server"
state_dir="$sandbox/serve"
nginx_pid=""
access_log=""
shown_log=0
stop_server() {
  [ -n "$nginx_pid" ] || return 0
  if kill "$nginx_pid" 2>/dev/null; then
    for _ in $(seq 1 100); do
      kill -0 "$nginx_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  nginx_pid=""
}
on_exit() {
  local code=$?
  if [ "$code" -ne 0 ] && [ "$shown_log" -eq 0 ] && [ -n "$access_log" ] && [ -f "$access_log" ]; then
    echo "online-demo-windows.sh: failed (exit code $code); the server's access log so far:" >&2
    cat "$access_log" >&2
    echo "sandbox: $sandbox" >&2
  fi
  stop_server
  wine_sandbox_leave
}
trap on_exit EXIT
wine_sandbox_enter "$sandbox/sandbox"
echo "sandbox: $sandbox"
echo "Wine prefix: $WINEPREFIX"

roaming="$wine_user_dir/AppData/Roaming"
root="$roaming/wrenkit"
root_path="$wine_user_path\\AppData\\Roaming\\wrenkit"
# tool ARGUMENTS...: the installed root's Wrenkit.exe, bounded. A plain start
# after an install swaps in the tool the install staged (Wrenkit.exe.pending)
# through a copy that starts the tool again; waiting for the prefix's programs
# lets that one finish too.
tool() {
  local code=0
  (cd "$root" && timeout 300 wine Wrenkit.exe "$@") </dev/null || code=$?
  wine_settle
  return "$code"
}
versions() { sed -n 's/^versions=//p' "$root/versions.ini" 2>/dev/null | tr -d '\r'; }

step "1. Serve a copy of the Windows demo tree with tools/serve/serve.sh"
cp -a "$build_win/demo-server" "$server_dir"
echo "server tree: $server_dir (offers: $(cat "$server_dir/update/check4update"))"
serve_output="$(tools/serve/serve.sh --root "$server_dir" --state "$state_dir" --debug-ini "$sandbox/debug.ini")"
echo "$serve_output"
nginx_pid="$(printf '%s\n' "$serve_output" | sed -n 's/^pid=//p')"
access_log="$(printf '%s\n' "$serve_output" | sed -n 's/^access_log=//p')"
[ -n "$nginx_pid" ] && [ -n "$access_log" ] || { echo "online-demo-windows.sh: serve.sh printed no pid" >&2; exit 1; }

step "2. Install Quorvia online: $root_path\\Wrenkit.exe install --silent --no-launch"
mkdir -p "$root"
cp "$build_win/Wrenkit.exe" "$root/Wrenkit.exe"
cp "$sandbox/debug.ini" "$root/debug.ini"
tool install --silent --no-launch
echo "installed: versions=$(versions)"
echo "install root holds: $(ls -1 "$root" | tr '\n' ' ')"

step "3. Launch it: $root_path\\Wrenkit.exe"
tool

step "4. The publisher offers 1.2.0: wrenkit-publish --out $server_dir --offer 1.2.0"
"$build/wrenkit-publish" --out "$server_dir" --offer 1.2.0

step "5. Update: $root_path\\Wrenkit.exe update -sourceVersion 1.1.4, while the product waits to be told"
notified="$sandbox/notified.txt"
listening="$sandbox/listening.txt"
timeout 150 wine "$listener" "Z:${notified//\//\\}" "Z:${listening//\//\\}" </dev/null &
listener_job=$!
for _ in $(seq 150); do
  [ -e "$listening" ] && break
  sleep 0.2
done
[ -e "$listening" ] || { echo "online-demo-windows.sh: the update listener did not start" >&2; exit 1; }
set +e
tool update -sourceVersion 1.1.4
update_code=$?
wait "$listener_job"
set -e
echo "update exit code: $update_code"
echo "the waiting product was told (message 1457, wParam 1 = updated): $(tr -d '\r\n' <"$notified" 2>/dev/null || echo 'nothing')"
echo "install root now holds: $(ls -1 "$root" | tr '\n' ' ')"
echo "installed: versions=$(versions)"
echo "uninstall entry: $(wine_reg_values 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit' |
  grep '^DisplayVersion' | tr -s ' ')"
echo "launching it:"
tool

step "6. Uninstall: $root_path\\Wrenkit.exe uninstall --silent"
set +e
tool uninstall --silent
uninstall_code=$?
set -e
echo "uninstall exit code: $uninstall_code"
echo "install root now holds: $(ls -1 "$root" 2>/dev/null | tr '\n' ' ')(the running tool cannot delete itself; debug.ini was not the install's)"
entry="$(wine_reg_values 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit')"
echo "uninstall entry: ${entry:-(removed)}"
protocol="$(wine_reg_values 'HKCU\Software\Classes\wrenkit')"
echo "URL protocol wrenkit: ${protocol:-(no values: the key stays, emptied)}"

step "7. The server's access log ($access_log)"
# nginx writes a line once its answer went out; give the last ones a moment.
sleep 1
cat "$access_log"
shown_log=1
echo
echo "stopping nginx: kill $nginx_pid"
stop_server

cat <<SUMMARY

== Where everything went
sandbox (HOME, TMPDIR, XDG_*):  $sandbox
Wine prefix (drive C:):         $WINEPREFIX
server tree:                    $server_dir
nginx state and access log:     $state_dir
install root:                   $root_path
                                = $root
package cache:                  $roaming/Fenlake/wrenkit/packages
log file:                       $roaming/log/WrenkitInstall.log
Remove everything:              rm -rf $sandbox
SUMMARY
[ "$update_code" -eq 0 ] && [ "$uninstall_code" -eq 0 ]
