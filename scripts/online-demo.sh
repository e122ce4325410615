#!/bin/bash
# The online path, as a publisher and a user live it, against the reference
# server tools/serve (nginx on a loopback port) in a fresh sandboxed home, with
# signed updates: the tool carries a public key and takes only manifests its
# secret key signed.
#   0. uses a build with keys: build/ when it was configured with
#      WRENKIT_UPDATE_PUBLIC_KEY and WRENKIT_UPDATE_SIGNING_KEY; otherwise it makes
#      a demo key pair (wrenkit-publish keygen) and a signed build in build-signed/,
#   1. serves a copy of the published demo tree (demo-server, which offers 1.1.4;
#      every manifest has its .sig beside it),
#   2. shows a manifest without its signature refused (nothing is installed), then
#      installs Quorvia 1.1.4 online: `wrenkit install --silent --no-launch`, with
#      the debug.ini lines serve.sh printed beside the tool,
#   3. launches it through the installed root's wrenkit,
#   4. rolls out 1.2.0: `wrenkit-publish --out SERVERDIR --offer 1.2.0`,
#   5. updates the installation: `wrenkit update -sourceVersion 1.1.4` from the
#      install root, and launches it again,
#   6. shows the server's access log (update checks, reports, downloads,
#      statistics events) and stops nginx by its pid.
#
#   scripts/online-demo.sh [--unsigned]
#
#   --unsigned   the same with the plain build/ and an unsigned tree
#
# Needs the packages of scripts/setup.sh; builds what it runs (in build/, or in
# WRENKIT_BUILD_DIR; the signed build in WRENKIT_SIGNED_BUILD_DIR, default
# build-signed/). The tool's runs touch nothing outside the sandbox.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd -P)"

signed=1
case "${1:-}" in
  "") ;;
  --unsigned) signed=0 ;;
  -h|--help) sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

cached_setting() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
if [ "$signed" -eq 1 ] && { [ -z "$(cached_setting WRENKIT_UPDATE_PUBLIC_KEY)" ] ||
                            [ -z "$(cached_setting WRENKIT_UPDATE_SIGNING_KEY)" ]; }; then
  signed_build="$source_dir/${WRENKIT_SIGNED_BUILD_DIR:-build-signed}"
  keys="$signed_build/demo-keys"
  step "0. Signed build ($signed_build) with the demo key pair in $keys"
  # The secret key stays in the build folder only because this is a demo: a
  # publisher keeps it offline (tools/publish/README.md).
  if [ ! -f "$keys/wrenkit-update.key" ]; then
    "$build/wrenkit-publish" keygen --out "$keys"
  fi
  # shellcheck disable=SC2086
  cmake -S . -B "$signed_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher -DWRENKIT_BUILD_TESTS=OFF \
    -DWRENKIT_UPDATE_PUBLIC_KEY="$(cat "$keys/wrenkit-update.pub")" \
    -DWRENKIT_UPDATE_SIGNING_KEY="$keys/wrenkit-update.key" >/dev/null
  cmake --build "$signed_build" -j"$(nproc)" --target wrenkit_tool wrenkit_publish quorvia_demo
  build="$signed_build"
fi
if [ "$signed" -eq 1 ]; then
  echo "the tool trusts: $(cached_setting WRENKIT_UPDATE_PUBLIC_KEY)"
  echo "the demo tree is signed with: $(cached_setting WRENKIT_UPDATE_SIGNING_KEY)"
  [ -f "$build/demo-server/pc/wrenkit/manifest/1.1.4.xml.sig" ] ||
    { echo "online-demo.sh: $build/demo-server holds no signed manifest" >&2; exit 1; }
fi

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
if [ "$signed" -eq 1 ]; then
  signature="$server_dir/pc/wrenkit/manifest/1.1.4.xml.sig"
  echo "first without the manifest's signature (as a mirror that dropped or forged it):"
  mv "$signature" "$signature.away"
  set +e
  (cd "$root" && ./wrenkit install --silent --no-launch)
  refused_code=$?
  set -e
  mv "$signature.away" "$signature"
  echo "refused: exit code $refused_code; install root holds: $(ls -1 "$root" | tr '\n' ' ')"
  grep -h "manifest refused" "$XDG_DATA_HOME/log/WrenkitInstall.log" | tail -n 1 || true
  [ "$refused_code" -ne 0 ] || { echo "online-demo.sh: the unsigned manifest was taken" >&2; exit 1; }
  echo "now with the signature in place:"
fi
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
