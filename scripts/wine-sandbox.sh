# shellcheck shell=bash
# Sourced by the Windows demo scripts and tests: a fresh 32-bit Wine prefix in
# a sandbox folder, so that nothing the programs do reaches the real home.
#
#   source scripts/wine-sandbox.sh
#   wine_sandbox_enter FOLDER   # exports HOME, TMPDIR, XDG_*, WINEPREFIX into FOLDER,
#                               # makes the prefix and sets wine_user_dir (the Unix
#                               # path of C:\users\<user>) and wine_user_path (its
#                               # Windows path)
#   ...
#   wine_sandbox_leave          # ends this prefix's Wine server and its programs
#
# Only the prefix's own Wine server is ever ended (wineserver -k with this
# WINEPREFIX), never another one.

wine_sandbox_enter() {
  local folder=$1
  export HOME=$folder/home TMPDIR=$folder/tmp XDG_CONFIG_HOME=$folder/home/.config
  export XDG_DATA_HOME=$folder/home/.local/share XDG_CACHE_HOME=$folder/home/.cache
  # Wine links the Windows profile's folders (Desktop, Documents) to the Unix
  # user's: they point into the sandbox too.
  export XDG_DESKTOP_DIR=$folder/home/Desktop
  unset XDG_CONFIG_DIRS XDG_DATA_DIRS XDG_RUNTIME_DIR
  mkdir -p "$HOME/Desktop" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  export WINEPREFIX=$folder/wine WINEARCH=win32 WINEDEBUG=-all
  # No dialogs for a missing Mono or Gecko: the programs need neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # A crash ends the program at once instead of starting Wine's debugger, which
  # would wait for someone at a terminal.
  wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true
  # shellcheck disable=SC2034 # read by the scripts that source this file
  wine_user_dir=$WINEPREFIX/drive_c/users/$(id -un)
  # shellcheck disable=SC2034
  wine_user_path="C:\\users\\$(id -un)"
}

wine_sandbox_leave() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  return 0
}

# wine_settle: waits up to two minutes for every program of the prefix to end
# (a tool that restarted itself, the product it launched); false when one is
# still running then, say a product waiting for a click that never comes.
wine_settle() {
  timeout 120 wineserver -w
}

# wine_reg_values KEY: the values of one registry key, one "name  type  data"
# line each, without the key's own line and without CR.
wine_reg_values() {
  { wine reg query "$1" 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^    //p'
}
