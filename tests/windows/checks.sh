# shellcheck shell=bash
# Sourced by the Windows test scripts: one line per check, and the count of
# failed ones in `failures`.
#   check <description> <command...>   runs the command; prints "ok: ..." or "FAILED: ..."

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
