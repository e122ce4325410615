#!/bin/sh
# Runs a Windows program under Wine, quietly: the emulator of cmake/mingw-i686.cmake.
#   cmake/wine-run.sh program.exe [arguments...]
# With WINEPREFIX set, that prefix is used (created on first use). Without it, the program gets a
# fresh prefix in a temporary folder, removed afterwards with the Wine server that served it.
# The exit status is the program's.
set -u
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win32
# No Wine dialogs for a missing Mono or Gecko: the programs need neither.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# A crash ends the program at once instead of starting Wine's debugger, which
# would wait for someone at a terminal.
no_debugger() {
  wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1
}

if [ -n "${WINEPREFIX:-}" ]; then
  no_debugger
  exec wine "$@"
fi

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-wine.XXXXXX") || exit 1
export WINEPREFIX
# Wine links the Windows profile's folders to the Unix user's; a fresh prefix
# gets a home of its own, so nothing reaches the real one.
export HOME="$WINEPREFIX/home" XDG_CONFIG_HOME="$WINEPREFIX/home/.config" XDG_DATA_HOME="$WINEPREFIX/home/.local/share"
export XDG_CACHE_HOME="$WINEPREFIX/home/.cache"
mkdir -p "$HOME"
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
no_debugger
wine "$@"
status=$?
wineserver -w >/dev/null 2>&1
exit $status
