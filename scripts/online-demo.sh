#!/bin/bash
# The online path, as a publisher and a user live it, against the reference
# server tools/serve (nginx on a loopback port) in a fresh sandboxed home:
#   1. serves a copy of the published demo tree (build/demo-server, which offers 1.1.4),
#   2. installs Quorvia 1.1.4 online: `wrenkit install --silent --no-launch`, with
#      the debug.ini lines serve.sh printed beside the tool,
#   3. launches it through the installed root's wrenkit,
#   4. rolls out 1.2.0: `wrenkit-publish --out SERVERDIR --offer 1.2.0`,
#   5. updates the installation: `wrenkit update -sourceVersion 1.1.4` from the
#      install root, and launches it again,
#   6. shows the server's access log (update checks, reports, downloads,
#      statistics events) and stops nginx by its pid.
#
#   scripts/online-demo.sh
#
# Needs the packages of scripts/setup.sh; builds what it runs (in build/, or in
# WRENKIT_BUILD_DIR). The tool's runs touch nothing outside the sandbox.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd -P)"

case "${1:-}" in
  "") ;;
  -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "online-demo.sh: unknown argument \"$1\"; see --help" >&2; exit 2 ;;
esac

step() {
  printf '\n== %s\n' "$*"
}

build="$source_dir/${WRENKIT_BUILD_DIR:-build}"
step "Build ($build)"
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
cmake --build "$build" -j"$(nproc)" --target wrenkit_tool wrenkit_publish quorvia_demo
for file in wrenkit wrenkit-publish demo-server/update/check4update; do
  [ -e "$build/$file" ] || { echo "online-demo.sh: the build made no $build/$file" >&2; exit 1; }
done

sandbox="$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-online-XXXXXX")"
export HOME="$sandbox/home" TMPDIR="$sandbox/tmp" XDG_CONFIG_HOME="$sandbox/config" \
       XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime"
unset XDG_CONFIG_DIRS XDG_DATA_DIRS
mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Every run below is headless: the product prints what it would show.
unset DISPLAY
export QT_QPA_PLATFORM=offscreen

server_dir="$sandbox/server"
state_dir="$sandbox/serve"
root="$XDG_DATA_HOME/wrenkit"
nginx_pid=""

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
access_log=""
shown_log=0
on_exit() {
  local code=$?
  if [ "$code" -ne 0 ] && [ "$shown_log" -eq 0 ] && [ -n "$access_log" ] && [ -f "$access_log" ]; then
    echo "online-demo.sh: failed (exit code $code); the server's access log so far:" >&2
    cat "$access_log" >&2
    echo "sandbox: $sandbox" >&2
  fi
  stop_server
}
trap on_exit EXIT

step "1. Serve a copy of the published demo tree with tools/serve/serve.sh"
cp -a "$build/demo-server" "$server_dir"
echo "server tree: $server_dir (offers: $(cat "$server_dir/update/check4update"))"
serve_output="$(tools/serve/serve.sh --root "$server_dir" --state "$state_dir" --debug-ini "$sandbox/debug.ini")"
echo "$serve_output"
nginx_pid="$(printf '%s\n' "$serve_output" | sed -n 's/^pid=//p')"
access_log="$(printf '%s\n' "$serve_output" | sed -n 's/^access_log=//p')"
[ -n "$nginx_pid" ] && [ -n "$access_log" ] || { echo "online-demo.sh: serve.sh printed no pid" >&2; exit 1; }

step "2. Install Quorvia online: $root/wrenkit install --silent --no-launch"
mkdir -p "$root"
cp "$build/wrenkit" "$root/wrenkit"
cp "$sandbox/debug.ini" "$root/debug.ini"
(cd "$root" && ./wrenkit install --silent --no-launch)
echo "installed: $(grep '^versions=' "$root/versions.ini")"

step "3. Launch it: $root/wrenkit"
(cd "$root" && ./wrenkit)

step "4. The publisher offers 1.2.0: wrenkit-publish --out $server_dir --offer 1.2.0"
"$build/wrenkit-publish" --out "$server_dir" --offer 1.2.0

step "5. Update: $root/wrenkit update -sourceVersion 1.1.4"
set +e
(cd "$root" && ./wrenkit update -sourceVersion 1.1.4)
update_code=$?
set -e
echo "update exit code: $update_code"
echo "install root now holds: $(ls -1 "$root" | tr '\n' ' ')"
echo "installed: $(grep '^versions=' "$root/versions.ini")"
echo "launching it:"
(cd "$root" && ./wrenkit)

step "6. The server's access log ($access_log)"
# nginx writes a line once its answer went out; the statistics sender may still
# be finishing, so give the last lines a moment.
sleep 1
cat "$access_log"
shown_log=1
echo
echo "stopping nginx: kill $nginx_pid"
stop_server

log_file="$XDG_DATA_HOME/log/WrenkitInstall.log"
cat <<SUMMARY

== Where everything went
sandbox (HOME, TMPDIR, XDG_*):  $sandbox
server tree:                    $server_dir
nginx state and access log:     $state_dir
install root:                   $root
package cache:                  $XDG_DATA_HOME/Fenlake/wrenkit/packages
log file:                       $log_file
Remove everything:              rm -rf $sandbox
SUMMARY
[ "$update_code" -eq 0 ]
