#!/bin/bash
# Serves a published server tree (see tools/publish) with nginx on a loopback port,
# as download base, update-check server and statistics collector at once. This is
# the reference deployment; in production the same tree sits behind a CDN.
#
#   tools/serve/serve.sh [--root DIR] [--state DIR] [--port N] [--debug-ini FILE]
#
#   --root DIR       the server tree (default: build/demo-server of this checkout)
#   --state DIR      private folder for the configuration, pid file, logs and
#                    temporary files (default: a new folder under $TMPDIR)
#   --port N         the port to listen on (default: a free one)
#   --debug-ini FILE also write the debug.ini lines into FILE
#
# nginx runs in the background as the current user. The script prints key=value
# lines (url, pid, state, access_log, conf), then the debug.ini lines that point a
# tool at the server, then how to stop it. Every request is logged with its query
# string in <state>/access.log.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/../../build/demo-server"
state=""
port=""
debug_ini=""

fail() {
  echo "serve.sh: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --root) root="${2:?--root needs a folder}"; shift 2 ;;
    --state) state="${2:?--state needs a folder}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --debug-ini) debug_ini="${2:?--debug-ini needs a file}"; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown argument \"$1\"; see --help" ;;
  esac
done

nginx_bin="$(command -v nginx || true)"
[ -n "$nginx_bin" ] || nginx_bin=/usr/sbin/nginx
[ -x "$nginx_bin" ] || fail "nginx is not installed (apt-get install nginx)"
[ -d "$root" ] || fail "the server tree \"$root\" does not exist; publish one first (tools/publish)"
root="$(cd "$root" && pwd -P)"
[ -f "$root/pc/test.gif" ] || echo "serve.sh: warning: \"$root\" has no pc/test.gif; is it a published tree?" >&2
if [ -n "$port" ]; then
  [[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || fail "bad port \"$port\""
fi

if [ -z "$state" ]; then
  state="$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-serve.XXXXXX")"
else
  mkdir -p "$state"
  state="$(cd "$state" && pwd -P)"
fi
mkdir -p "$state/tmp"
[ ! -s "$state/nginx.pid" ] || ! kill -0 "$(cat "$state/nginx.pid")" 2>/dev/null ||
  fail "an nginx of \"$state\" still runs (pid $(cat "$state/nginx.pid")); stop it first"

# Ports some process listens on, from the kernel's socket tables (state 0A).
listening_ports() {
  local _ address state
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | while read -r _ address _ state _; do
    [ "$state" != "0A" ] || echo $((16#${address##*:}))
  done
}

pick_port() {
  local taken candidate
  taken=" $(listening_ports | tr '\n' ' ' || true) "
  while :; do
    candidate=$(( ((RANDOM << 15) | RANDOM) % 12000 + 20000 ))
    case "$taken" in *" $candidate "*) continue ;; esac
    echo "$candidate"
    return
  done
}

user_directive=""
# Workers of a root master would otherwise run as nobody, who cannot read a
# private tree; as another user nginx keeps that user anyway.
[ "$(id -u)" -ne 0 ] || user_directive="user $(id -un) $(id -gn);"

# A path as the replacement text of a sed substitution.
sed_text() {
  printf '%s' "$1" | sed -e 's/[\\|&]/\\&/g'
}

start_nginx() {
  sed -e "s|@USER_DIRECTIVE@|$user_directive|" -e "s|@STATE@|$(sed_text "$state")|g" \
      -e "s|@ROOT@|$(sed_text "$root")|g" -e "s|@PORT@|$1|g" "$here/nginx.conf.in" > "$state/nginx.conf"
  rm -f "$state/nginx.pid"
  # -e: nginx opens its error log before reading the configuration.
  "$nginx_bin" -p "$state" -c "$state/nginx.conf" -e "$state/error.log" 2>>"$state/start.log"
}

attempts=0
while :; do
  try_port="${port:-$(pick_port)}"
  if start_nginx "$try_port"; then
    port="$try_port"
    break
  fi
  attempts=$((attempts + 1))
  # Another process may take a free port between the look and the bind; only a
  # port chosen here is given up for another.
  if [ -n "$port" ] || [ "$attempts" -ge 10 ] || ! grep -q "Address already in use" "$state/error.log" "$state/start.log" 2>/dev/null; then
    # nginx reports on standard error as well as in its log; show one of them.
    if [ -s "$state/start.log" ]; then cat "$state/start.log" >&2; else cat "$state/error.log" >&2 || true; fi
    fail "nginx did not start (configuration: $state/nginx.conf)"
  fi
  : > "$state/error.log"
  : > "$state/start.log"
done

# The daemon writes its pid file after the starting process has returned.
for _ in $(seq 1 100); do
  [ -s "$state/nginx.pid" ] && break
  sleep 0.1
done
[ -s "$state/nginx.pid" ] || fail "nginx started but wrote no pid file ($state/nginx.pid)"
pid="$(cat "$state/nginx.pid")"

base="http://127.0.0.1:$port"
ini="[General]
downloadPath=$base
checkUrl=$base/update
statUrl=$base/stat/c.gif
testUrl=$base/pc/test.gif"
[ -z "$debug_ini" ] || printf '%s\n' "$ini" > "$debug_ini"

cat <<INFO
url=$base
pid=$pid
state=$state
access_log=$state/access.log
conf=$state/nginx.conf
root=$root

# debug.ini beside the tool:
$ini

# stop it with:
kill $pid
INFO
