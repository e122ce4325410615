#!/bin/bash
# The main job, on a fresh Debian 12 machine as root:
#   1. sets up (scripts/setup.sh installs the Debian packages),
#   2. builds the tool, the offline installer and the demo product (in build/),
#   3. installs the demo product Quorvia 1.1.4 with the offline installer
#      build/wrenkit-offline into a fresh sandboxed home: through the install
#      window when a display answers, silently otherwise,
#   4. launches the product through the launcher (the installed root's wrenkit,
#      without a display, so the product prints what it shows) and prints where
#      everything went.
#
#   scripts/run.sh [--silent]
#
#   --silent   install silently even when a display answers
#
# WRENKIT_BUILD_DIR names another build folder than build/.
#
# The tool's runs touch nothing outside the sandbox (a new folder under $TMPDIR,
# printed at the end): HOME, TMPDIR and the XDG folders point into it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd -P)"

force_silent=0
case "${1:-}" in
  "") ;;
  --silent) force_silent=1 ;;
  -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "run.sh: unknown argument \"$1\"; see --help" >&2; exit 2 ;;
esac

step() {
  printf '\n== %s\n' "$*"
}

step "1/4 Set up"
if [ "$(id -u)" -eq 0 ]; then
  ./scripts/setup.sh
else
  echo "not root: skipping scripts/setup.sh (the packages it lists must be installed)"
fi

build="$source_dir/${WRENKIT_BUILD_DIR:-build}"
step "2/4 Build ($build)"
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
# Only what this job runs; scripts/test.sh builds the test programs.
cmake --build "$build" -j"$(nproc)" --target wrenkit_tool wrenkit_shared wrenkit_offline wrenkit_publish quorvia_demo
for program in wrenkit wrenkit-offline wrenkit-publish; do
  [ -x "$build/$program" ] || { echo "run.sh: the build made no $build/$program" >&2; exit 1; }
done

# Whether an X display is set and answers. A display that is set but gone (a
# closed session, a CI runner) must not leave the job waiting for a window.
display_answers() {
  [ -n "${DISPLAY:-}" ] || return 1
  command -v xdotool >/dev/null 2>&1 || return 1
  timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1
}

interactive=0
if [ "$force_silent" -eq 0 ] && display_answers; then
  interactive=1
fi
# The display's cookie stays reachable once HOME points into the sandbox.
if [ "$interactive" -eq 1 ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
  export XAUTHORITY="$HOME/.Xauthority"
fi

sandbox="$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-run-XXXXXX")"
export HOME="$sandbox/home" TMPDIR="$sandbox/tmp" XDG_CONFIG_HOME="$sandbox/config" \
       XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime"
unset XDG_CONFIG_DIRS XDG_DATA_DIRS
mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
default_root="$XDG_DATA_HOME/wrenkit"

# The installed root, as the uninstall entry names it: the folder of the
# registered tool (DisplayIcon holds its plain path).
registered_root() {
  local settings="$XDG_CONFIG_HOME/Microsoft/Windows.conf" tool
  [ -f "$settings" ] || return 1
  tool="$(sed -n 's/^Uninstall\\wrenkit\\DisplayIcon=//p' "$settings" | head -n 1)"
  [ -n "$tool" ] && [ -x "$tool" ] || return 1
  dirname "$tool"
}

if [ "$interactive" -eq 1 ]; then
  step "3/4 Install Quorvia 1.1.4 with the offline installer, through the install window (DISPLAY=$DISPLAY)"
  # As a user would: the installer downloaded somewhere, the product installed
  # where the window says (by default $default_root).
  mkdir -p "$HOME/Downloads"
  installer="$HOME/Downloads/wrenkit-offline"
  cp "$build/wrenkit-offline" "$installer"
  echo "Choose a folder in the window and press install; closing the window cancels."
  set +e
  # The product is launched below, through the launcher, so the run does not start it.
  "$installer" install --no-launch
  code=$?
  set -e
  if [ "$code" -ne 0 ]; then
    echo "run.sh: the install run ended with exit code $code (155 = the window was closed)" >&2
    echo "sandbox: $sandbox" >&2
    exit 1
  fi
  root="$(registered_root || true)"
  [ -n "$root" ] || root="$default_root"
else
  step "3/4 Install Quorvia 1.1.4 silently with the offline installer (no display answers)"
  # A silent install goes into the folder the installer runs from.
  root="$default_root"
  mkdir -p "$root"
  installer="$root/wrenkit-offline"
  cp "$build/wrenkit-offline" "$installer"
  set +e
  (cd "$root" && env -u DISPLAY QT_QPA_PLATFORM=offscreen "$installer" install --silent --no-launch)
  code=$?
  set -e
  if [ "$code" -ne 0 ]; then
    echo "run.sh: the silent install ended with exit code $code" >&2
    echo "sandbox: $sandbox" >&2
    exit 1
  fi
fi
echo "installed: $(grep '^versions=' "$root/versions.ini" 2>/dev/null || echo 'no versions.ini!')"

step "4/4 Launch Quorvia through the launcher: $root/wrenkit (no arguments, no display)"
set +e
(cd "$root" && env -u DISPLAY QT_QPA_PLATFORM=offscreen ./wrenkit)
launch_code=$?
set -e
echo "launcher exit code: $launch_code"

# One line per file below $1 (or a note that there is none).
list_files() {
  if [ -d "$1" ] && [ -n "$(find "$1" -type f -print -quit)" ]; then
    find "$1" -type f | sort | sed 's/^/    /'
  else
    echo "    (none)"
  fi
}

desktop_dir="$HOME/Desktop"
log_file="$XDG_DATA_HOME/log/WrenkitInstall.log"
cat <<SUMMARY

== Where everything went
sandbox (HOME, TMPDIR, XDG_*):  $sandbox
install root:                   $root
    $(ls -1 "$root" | tr '\n' ' ')
versions.ini:                   $root/versions.ini
    $(tr '\n' ' ' < "$root/versions.ini")
version folder:                 $root/1.1.4 ($(find "$root/1.1.4" -type f | wc -l) files, manifest.xml among them)
package cache:
$(list_files "$XDG_DATA_HOME/Fenlake/wrenkit/packages")
log file:                       $log_file
    $(if [ -f "$log_file" ]; then echo "$(wc -l < "$log_file") lines"; else echo "not written by this run: the online pipeline (downloads, update checks) logs there"; fi)
settings files (uninstall entry, URL protocol, machine id):
$(list_files "$XDG_CONFIG_HOME")
desktop entries in the applications folder:
$(list_files "$XDG_DATA_HOME/applications")
desktop entries on the desktop (shortcuts; an install through the window makes them):
$(list_files "$desktop_dir")

Run the product again:  (cd $root && HOME=$HOME XDG_CONFIG_HOME=$XDG_CONFIG_HOME XDG_DATA_HOME=$XDG_DATA_HOME ./wrenkit)
The online path (serve, install, update to 1.2.0): scripts/online-demo.sh
Remove everything:      rm -rf $sandbox
SUMMARY
[ "$launch_code" -eq 0 ]
