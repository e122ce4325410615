#!/bin/sh
# The main job: set up, build, and run the tool in a sandboxed home.
# Today it exercises the file verbs; the install, update and launch runs join
# as those modes are built.
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  ./scripts/setup.sh
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-run-XXXXXX")
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data" \
       XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

echo "== wrenkit createDirectory $sandbox/root/Quorvia"
./build/wrenkit createDirectory "$sandbox/root/Quorvia"
ls -ld "$sandbox/root/Quorvia"
getfacl -p "$sandbox/root" 2>/dev/null || true

echo "== wrenkit replace (move a file, then start a follow-up command)"
echo "new" > "$sandbox/source.txt"
echo "old" > "$sandbox/target.txt"
set +e
./build/wrenkit replace "$sandbox/target.txt" "$sandbox/source.txt" 5 1 -- /bin/echo "follow-up started"
code=$?
set -e
sleep 1
echo "exit code $code (1: follow-up started); target now holds: $(cat "$sandbox/target.txt")"
echo "sandbox: $sandbox"
