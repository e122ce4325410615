#!/bin/bash
# The main job with the Windows build, under Wine:
#   1. builds the Linux publisher (build/) and, with mingw-w64 (build-win/),
#      Wrenkit.exe, the Windows demo product quorvia.dll published into
#      build-win/demo-server, and the offline installer build-win/Wrenkit-offline.exe,
#   2. makes a fresh Wine prefix in a sandbox (a new folder under $TMPDIR; HOME,
#      TMPDIR, the XDG folders and WINEPREFIX point into it), on a virtual X
#      display (xvfb-run) when no display answers,
#   3. installs Quorvia 1.1.4 silently with the offline installer, run from the
#      install root under Roaming app data as scripts/run.sh runs it
#      (Wrenkit-offline.exe install --silent --no-launch), and makes the
#      shortcuts that the install window would make (Wrenkit.exe createShortcut),
#   4. launches it through the installed Wrenkit.exe and prints where everything
#      went: the install root, versions.ini, the registry keys (wine reg query)
#      and the shortcuts.
#
#   scripts/run-windows.sh
#
# The launched product prints its name, version and command line; with a display
# of your own (not the virtual one) it also shows them in a message box: press OK.
# Needs scripts/setup.sh and scripts/setup-windows.sh to have run (as root).
# WRENKIT_BUILD_DIR and WRENKIT_WIN_BUILD_DIR name other build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd -P)"

case "${1:-}" in
  "") ;;
  -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "run-windows.sh: unknown argument \"$1\"; see --help" >&2; exit 2 ;;
esac

# Whether an X display is set and answers. A display that is set but gone must
# not leave the job waiting for a window.
display_answers() {
  [ -n "${DISPLAY:-}" ] || return 1
  command -v xdotool >/dev/null 2>&1 || return 1
  timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1
}
# Wine's programs expect a display; without one the job runs on Xvfb, where
# nobody sees a window, so the product then only prints.
if [ -z "${WRENKIT_RUN_WINDOWS_XVFB:-}" ] && ! display_answers; then
  export WRENKIT_RUN_WINDOWS_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

step() {
  printf '\n== %s\n' "$*"
}
for program in wine wineserver i686-w64-mingw32-g++-posix; do
  command -v "$program" >/dev/null 2>&1 ||
    { echo "run-windows.sh: $program is missing: run scripts/setup-windows.sh (as root)" >&2; exit 1; }
done

build="$source_dir/${WRENKIT_BUILD_DIR:-build}"
build_win="$source_dir/${WRENKIT_WIN_BUILD_DIR:-build-win}"
step "1/4 Build: the Linux publisher ($build), then Wrenkit.exe, the demo product and Wrenkit-offline.exe ($build_win)"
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
cmake --build "$build_win" -j"$(nproc)" --target wrenkit_tool wrenkit_offline quorvia_demo
for file in Wrenkit.exe Wrenkit-offline.exe demo/1.1.4/quorvia.dll; do
  [ -f "$build_win/$file" ] || { echo "run-windows.sh: the build made no $build_win/$file" >&2; exit 1; }
done

step "2/4 A fresh Wine prefix in a sandbox (DISPLAY=$DISPLAY$([ -n "${WRENKIT_RUN_WINDOWS_XVFB:-}" ] && echo ', Xvfb'))"
# shellcheck source=scripts/wine-sandbox.sh
source "$source_dir/scripts/wine-sandbox.sh"
sandbox="$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-run-windows-XXXXXX")"
trap wine_sandbox_leave EXIT
wine_sandbox_enter "$sandbox"
echo "sandbox: $sandbox"
echo "Wine prefix: $WINEPREFIX"

roaming="$wine_user_dir/AppData/Roaming"
root="$roaming/wrenkit"
root_path="$wine_user_path\\AppData\\Roaming\\wrenkit"
step "3/4 Install Quorvia 1.1.4 silently with the offline installer: $root_path\\Wrenkit-offline.exe install --silent --no-launch"
# A silent install goes into the folder the installer runs from.
mkdir -p "$root"
cp "$build_win/Wrenkit-offline.exe" "$root/Wrenkit-offline.exe"
set +e
(cd "$root" && timeout 300 wine Wrenkit-offline.exe install --silent --no-launch)
code=$?
set -e
if [ "$code" -ne 0 ]; then
  echo "run-windows.sh: the silent install ended with exit code $code" >&2
  echo "sandbox: $sandbox" >&2
  exit 1
fi
echo "installed: $(grep '^versions=' "$root/versions.ini" 2>/dev/null | tr -d '\r' || echo 'no versions.ini!')"
echo "the shortcuts, as the install window makes them: Wrenkit.exe createShortcut"
(cd "$root" && timeout 120 wine Wrenkit.exe createShortcut) || echo "createShortcut ended with exit code $?"

step "4/4 Launch Quorvia through the launcher: $root_path\\Wrenkit.exe (no arguments)"
if [ -n "${WRENKIT_RUN_WINDOWS_XVFB:-}" ]; then
  product_display=()
  echo "(no display of yours: the product prints what it shows)"
else
  product_display=("DISPLAY=$DISPLAY")
  echo "(the product also shows a message box on $DISPLAY: press OK)"
fi
set +e
(cd "$root" && env -u DISPLAY "${product_display[@]}" timeout 600 wine Wrenkit.exe)
launch_code=$?
set -e
echo "launcher exit code: $launch_code"
wine_settle

# One line per file below $1 (or a note that there is none).
list_files() {
  if [ -d "$1" ] && [ -n "$(find -H "$1" -type f -print -quit)" ]; then
    find -H "$1" -type f | sort | sed 's/^/    /'
  else
    echo "    (none)"
  fi
}
registry() { # registry KEY: the key and its subkeys as wine reg query prints them
  wine reg query "$1" /s 2>/dev/null | tr -d '\r' | sed '/^$/d; s/^/    /' || echo "    (no such key)"
}
log_file="$roaming/log/WrenkitInstall.log"
cat <<SUMMARY

== Where everything went
sandbox (HOME, TMPDIR, XDG_*):  $sandbox
Wine prefix (drive C:):         $WINEPREFIX
install root:                   $root_path
                                = $root
    $(ls -1 "$root" | tr '\n' ' ')
versions.ini:                   $root_path\\versions.ini
    $(tr -d '\r' < "$root/versions.ini" | tr '\n' ' ')
version folder:                 $root_path\\1.1.4 ($(find "$root/1.1.4" -type f | wc -l) files, manifest.xml among them)
package cache:
$(list_files "$roaming/Fenlake/wrenkit/packages")
log file:                       $log_file
    $(if [ -f "$log_file" ]; then echo "$(wc -l < "$log_file") lines"; else echo "not written by this run: the online pipeline (downloads, update checks) logs there"; fi)
uninstall entry (wine reg query):
$(registry 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit')
URL protocol wrenkit: (wine reg query):
$(registry 'HKCU\Software\Classes\wrenkit')
statistics identity (wine reg query):
$(registry 'HKCU\Software\Fenlake\wrenkit')
shortcuts on the desktop:
$(list_files "$wine_user_dir/Desktop")
shortcuts in the programs menu:
$(list_files "$roaming/Microsoft/Windows/Start Menu/Programs")

Run the product again:  (cd '$root' && WINEPREFIX=$WINEPREFIX HOME=$HOME wine Wrenkit.exe)
The online path (serve, install, update to 1.2.0, uninstall): scripts/online-demo-windows.sh
Remove everything:      rm -rf $sandbox
SUMMARY
[ "$launch_code" -eq 0 ]
