#!/bin/bash
# Wrenkit beside the shell baseline, in one run on this machine:
#   - builds the tool, the publisher and the helpers of bench/ (in build/, or in
#     WRENKIT_BUILD_DIR),
#   - writes benchmark products (bench/make_product.py), publishes them into one
#     server tree and serves it with tools/serve (nginx on a loopback port),
#   - whole install: per round, the baseline script (`curl -o`, `md5sum -c`,
#     `7z x` for each package) and `wrenkit install --silent --no-launch` in a
#     fresh sandboxed HOME/XDG, in alternating order, each under bench/measure.c
#     (wall time, and the peak RSS of the command and its children),
#   - the steps alone on the reference product: download (`wrenkit download`
#     beside `curl -o`, and -maxSpeed against the rate reached), verification
#     (the package cache check beside `md5sum`), extraction (unpackArchive beside
#     `7z x`) and launching (the installed root's `wrenkit` beside a minimal C
#     host that dlopens the same entry library; on the reference product and on
#     one of ten files),
#   - scale: 1, 10 and 100 packages; 10 to 100,000 files,
#   - with --big: peak RSS of installs of 100 MiB to 2 GiB of product,
# then prints the tables (bench/summarize.py) that docs/performance.md keeps.
# Published products are kept in build/bench-cache, so only the first run
# waits for the publisher's compression.
#
#   bench/run.sh [--rounds N] [--big] [--skip-scale] [--work DIR] [--keep]
#
#   --rounds N    rounds of every timed pair (default 5; scale cases use 3)
#   --big         add the memory curve from 100 MiB to 2 GiB of product (mostly
#                 blank data; needs about 8 GiB free under the work folder and
#                 a further 10 to 20 minutes)
#   --skip-scale  leave out the package and file count cases
#   --work DIR    work folder (default: a new folder under $TMPDIR); the raw
#                 figures stay in DIR/results.tsv
#   --keep        keep the work folder (default: removed, results.tsv copied
#                 to build/bench-results/)
#
# Needs nginx, curl, 7z (p7zip-full), python3 and a C compiler. Nothing runs
# outside the sandboxes; nginx listens on loopback only and is stopped by its pid.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd -P)"

rounds=5
big=0
scale=1
work=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="${2:?--rounds needs a number}"; shift 2 ;;
    --big) big=1; shift ;;
    --skip-scale) scale=0; shift ;;
    --work) work="${2:?--work needs a folder}"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,32p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument \"$1\"; see --help" >&2; exit 2 ;;
  esac
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: bad --rounds \"$rounds\"" >&2; exit 2; }
for tool in nginx curl 7z md5sum python3; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] ||
    { echo "run.sh: $tool is not installed" >&2; exit 1; }
done

step() {
  printf '\n== %s\n' "$*" >&2
}

build="$source_dir/${WRENKIT_BUILD_DIR:-build}"
step "Build ($build)"
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
cmake --build "$build" -j"$(nproc)" --target wrenkit_tool wrenkit_publish wrenkit_bench_helpers >&2
measure="$build/bench/measure"
ops="$build/bench/wrenkit-bench-ops"
host="$build/bench/host"
entry_library="$build/bench/libbenchentry.so"
for file in "$build/wrenkit" "$build/wrenkit-publish" "$measure" "$ops" "$host" "$entry_library"; do
  [ -x "$file" ] || [ -f "$file" ] || { echo "run.sh: the build made no $file" >&2; exit 1; }
done

if [ -z "$work" ]; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/wrenkit-bench-XXXXXX")"
else
  mkdir -p "$work"
  work="$(cd "$work" && pwd -P)"
fi
results="$work/results.tsv"
printf 'case\tmetric\tround\tseconds\tpeak_kib\tload1\n' > "$results"
server="$work/server"
nginx_pid=""
on_exit() {
  local code=$?
  if [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null; then
    for _ in $(seq 1 50); do kill -0 "$nginx_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  if [ "$keep" -eq 0 ]; then
    mkdir -p "$build/bench-results"
    [ ! -f "$results" ] || cp "$results" "$build/bench-results/results-$(date +%Y%m%d-%H%M%S).tsv"
    rm -rf "$work"
  fi
  exit "$code"
}
trap on_exit EXIT

load1() {
  cut -d' ' -f1 /proc/loadavg
}

# record CASE METRIC ROUND MEASUREFILE: one line of results.tsv.
record() {
  local seconds peak code
  read -r seconds peak code < "$4"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$seconds" "$peak" "$(load1)" >> "$results"
}

# A sandboxed environment for one run: HOME, TMPDIR and XDG_* inside $1.
sandbox_env() {
  local dir="$1"
  mkdir -p "$dir/home" "$dir/tmp" "$dir/config" "$dir/data" "$dir/cache" "$dir/runtime"
  chmod 700 "$dir/runtime"
  printf '%s\n' env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_DIRS -u XDG_DATA_DIRS \
    "HOME=$dir/home" "TMPDIR=$dir/tmp" "XDG_CONFIG_HOME=$dir/config" "XDG_DATA_HOME=$dir/data" \
    "XDG_CACHE_HOME=$dir/cache" "XDG_RUNTIME_DIR=$dir/runtime" QT_QPA_PLATFORM=offscreen
}

# --- products and the server tree -------------------------------------------

declare -A case_version case_packages
case_count=0

# Published trees are kept between runs in $build/bench-cache, by the product's
# arguments and the sources of the generator and the publisher: publishing
# compresses with LZMA2 at a few MB/s, far longer than the installs it feeds.
cache_root="$build/bench-cache"
publisher_key="$( (grep '^GENERATOR_VERSION' "$source_dir/bench/make_product.py"
  cat "$source_dir"/tools/publish/*.cpp "$source_dir"/tools/publish/*.h) | md5sum | cut -c1-12)"

# add_case NAME make_product-arguments...: writes and publishes a product (or
# takes it from the cache), adds it to the server tree and remembers it.
add_case() {
  local name="$1"
  shift
  case_count=$((case_count + 1))
  local version="1.$case_count.0"
  local key
  key="$(printf '%s %s %s' "$publisher_key" "$version" "$*" | md5sum | cut -c1-12)"
  local published="$cache_root/$name-$key"
  if [ ! -f "$published/packages.txt" ]; then
    local product="$work/products/$name"
    step "Product \"$name\" ($version): $* (publishing takes minutes; kept in $published)"
    rm -rf "$published"
    mkdir -p "$published"
    python3 "$source_dir/bench/make_product.py" "$product" --entry "$entry_library" --version "$version" "$@" \
      > "$published/arguments.txt"
    mapfile -t package_arguments < "$published/arguments.txt"
    "$build/wrenkit-publish" --product "$product" --version "$version" "${package_arguments[@]}" \
      --entry libbench.so --function BenchMain --out "$published/tree" >&2
    rm -rf "$product"
    local names="" argument
    for argument in "${package_arguments[@]}"; do
      [ "$argument" = "--package" ] || names="$names ${argument%%=*}"
    done
    echo "${names# }" > "$published/packages.txt"
  else
    step "Product \"$name\" ($version): $* (published before: $published)"
  fi
  # Hard links: the server tree costs no copy of the packages.
  mkdir -p "$server"
  cp -alf "$published/tree/." "$server/"
  case_version[$name]="$version"
  case_packages[$name]="$(cat "$published/packages.txt")"
  local bytes=0 file
  for package in ${case_packages[$name]}; do
    file="$server/pc/wrenkit/$package/${package}_$version.7z"
    bytes=$((bytes + $(stat -c %s "$file")))
  done
  printf '%s\tpackages_bytes\t0\t%s\t0\t%s\n' "$name" "$bytes" "$(load1)" >> "$results"
  echo "$name: packages ${case_packages[$name]}, $bytes bytes of 7z" >&2
}

# The baseline script of a case: per package, curl -o, md5sum -c, 7z x.
write_baseline() {
  local name="$1" target="$2" version="${case_version[$1]}"
  {
    echo "#!/bin/bash"
    echo "set -e"
    echo "cache=\"\$1\"; destination=\"\$2\"; mkdir -p \"\$cache\" \"\$destination\""
    for package in ${case_packages[$name]}; do
      local file="${package}_$version.7z"
      local md5
      md5="$(md5sum < "$server/pc/wrenkit/$package/$file" | cut -d' ' -f1)"
      echo "curl -sSf -o \"\$cache/$file\" \"$base_url/pc/wrenkit/$package/$file\""
      echo "echo \"$md5  \$cache/$file\" | md5sum -c --quiet"
      echo "7z x -y -bd -bso0 -bsp0 -o\"\$destination\" \"\$cache/$file\""
    done
  } > "$target"
  chmod +x "$target"
}

# The curl part of the baseline alone (download beside `wrenkit download`).
write_curl_only() {
  local name="$1" target="$2" version="${case_version[$1]}"
  {
    echo "#!/bin/bash"
    echo "set -e"
    echo "cache=\"\$1\"; mkdir -p \"\$cache\""
    echo "curl -sSf -o \"\$cache/manifest.xml\" \"$base_url/pc/wrenkit/manifest/$version.xml\""
    for package in ${case_packages[$name]}; do
      local file="${package}_$version.7z"
      echo "curl -sSf \${CURL_RATE:+--limit-rate \$CURL_RATE} -o \"\$cache/$file\" \"$base_url/pc/wrenkit/$package/$file\""
    done
  } > "$target"
  chmod +x "$target"
}

# --- the timed runs ------------------------------------------------------------

offer() {
  "$build/wrenkit-publish" --out "$server" --offer "${case_version[$1]}" >/dev/null
}

# run_wrenkit CASE METRIC ROUND SANDBOX VERB...: the tool from a fresh install root.
run_wrenkit() {
  local name="$1" metric="$2" round="$3" box="$4"
  shift 4
  rm -rf "$box"
  local -a environment
  mapfile -t environment < <(sandbox_env "$box")
  local root="$box/data/wrenkit"
  mkdir -p "$root"
  cp "$build/wrenkit" "$root/wrenkit"
  cp "$work/debug.ini" "$root/debug.ini"
  sync
  if ! (cd "$root" && "${environment[@]}" "$measure" "$work/m.txt" ./wrenkit "$@" >"$box/out.log" 2>&1); then
    echo "run.sh: wrenkit $* failed in $box:" >&2
    cat "$box/out.log" >&2
    exit 1
  fi
  record "$name" "$metric" "$round" "$work/m.txt"
}

# run_step CASE METRIC ROUND COMMAND...: like run_script for wrenkit-bench-ops,
# whose own figure (the step without the process start) replaces the wall time.
run_step() {
  local name="$1" metric="$2" round="$3"
  shift 3
  sync
  if ! "$measure" "$work/m.txt" "$@" >"$work/step.out" 2>"$work/script.log"; then
    echo "run.sh: $* failed:" >&2
    cat "$work/script.log" >&2
    exit 1
  fi
  local seconds peak code
  read -r seconds peak code < "$work/m.txt"
  printf '%s %s %s\n' "$(cat "$work/step.out")" "$peak" "$code" > "$work/m.txt"
  record "$name" "$metric" "$round" "$work/m.txt"
}

# run_script CASE METRIC ROUND SCRIPT ARGUMENTS...
run_script() {
  local name="$1" metric="$2" round="$3"
  shift 3
  sync
  if ! "$measure" "$work/m.txt" "$@" >"$work/script.log" 2>&1; then
    echo "run.sh: $* failed:" >&2
    cat "$work/script.log" >&2
    exit 1
  fi
  record "$name" "$metric" "$round" "$work/m.txt"
}

# whole_install CASE ROUNDS: baseline and wrenkit install, alternating which goes first.
whole_install() {
  local name="$1" count="$2" round
  offer "$name"
  write_baseline "$name" "$work/baseline.sh"
  for round in $(seq 1 "$count"); do
    step "$name: whole install, round $round of $count (load $(load1))"
    if [ $((round % 2)) -eq 1 ]; then
      rm -rf "$work/base"
      run_script "$name" baseline "$round" "$work/baseline.sh" "$work/base/cache" "$work/base/out"
      rm -rf "$work/base"
      run_wrenkit "$name" wrenkit "$round" "$work/box" install --silent --no-launch
    else
      run_wrenkit "$name" wrenkit "$round" "$work/box" install --silent --no-launch
      rm -rf "$work/base"
      run_script "$name" baseline "$round" "$work/baseline.sh" "$work/base/cache" "$work/base/out"
      rm -rf "$work/base"
    fi
    grep -q "${case_version[$name]}" "$work/box/data/wrenkit/versions.ini" ||
      { echo "run.sh: the install of $name recorded no version" >&2; exit 1; }
  done
}

# The steps alone, on the reference product.
steps() {
  local name="$1" count="$2" round version="${case_version[$1]}"
  offer "$name"
  write_curl_only "$name" "$work/curl.sh"
  local cache="$work/box/data/Fenlake/wrenkit/packages"
  for round in $(seq 1 "$count"); do
    step "$name: download, verification and extraction, round $round of $count (load $(load1))"
    rm -rf "$work/base"
    run_script "$name" download_curl "$round" "$work/curl.sh" "$work/base"
    run_wrenkit "$name" download_wrenkit "$round" "$work/box" download
    local -a environment
    mapfile -t environment < <(sandbox_env "$work/box")
    for package in ${case_packages[$name]}; do
      local file="$cache/$package/$version.7z"
      local md5
      md5="$(md5sum < "$file" | cut -d' ' -f1)"
      # Both read the same file from a warm page cache, the baseline first.
      run_script "$name" "verify_md5sum_$package" "$round" md5sum "$file"
      run_step "$name" "verify_wrenkit_$package" "$round" "${environment[@]}" "$ops" verify "$package" "$version" "$md5"
      rm -rf "$work/x"
      run_script "$name" "extract_7z_$package" "$round" 7z x -y -bd -bso0 -bsp0 -o"$work/x" "$file"
      rm -rf "$work/x"
      run_step "$name" "extract_wrenkit_$package" "$round" "$ops" unpack "$file" "$work/x"
      rm -rf "$work/x"
    done
    # All packages into one folder as an install unpacks them (disjoint ones
    # side by side), beside the sum of the `7z x` runs above.
    local -a archives=()
    for package in ${case_packages[$name]}; do
      archives+=("$cache/$package/$version.7z")
    done
    run_step "$name" extract_together_wrenkit "$round" "$ops" unpack-all "$work/x" "${archives[@]}"
    rm -rf "$work/x"
  done
}

# -maxSpeed: the rate reached against the cap, beside curl --limit-rate.
speed_cap() {
  local name="$1" cap="$2" count="$3" round
  offer "$name"
  write_curl_only "$name" "$work/curl.sh"
  printf '%s\tspeed_cap\t0\t%s\t0\t%s\n' "$name" "$cap" "$(load1)" >> "$results"
  for round in $(seq 1 "$count"); do
    step "$name: -maxSpeed $cap, round $round of $count (load $(load1))"
    run_wrenkit "$name" capped_wrenkit "$round" "$work/box" download -maxSpeed "$cap"
    rm -rf "$work/base"
    CURL_RATE="$cap" run_script "$name" capped_curl "$round" "$work/curl.sh" "$work/base"
  done
}

# Launching: the installed root's tool beside the minimal host, many short runs.
launcher() {
  local name="$1" count="$2" round
  offer "$name"
  run_wrenkit "$name" launcher_install 0 "$work/box" install --silent --no-launch
  local -a environment
  mapfile -t environment < <(sandbox_env "$work/box")
  local root="$work/box/data/wrenkit"
  local library="$root/${case_version[$name]}/libbench.so"
  step "$name: launcher, $count runs each (load $(load1))"
  for round in $(seq 1 "$count"); do
    (cd "$root" && run_script "$name" launcher_wrenkit "$round" "${environment[@]}" ./wrenkit)
    run_script "$name" launcher_host "$round" "$host" "$library" BenchMain
  done
}

# --- the run -------------------------------------------------------------------

step "Machine"
{
  echo "date: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //') x $(nproc)"
  echo "memory: $(free -m | awk '/^Mem:/ {print $2 " MiB"}')"
  echo "kernel: $(uname -r)"
  echo "commit: $(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "7z: $(7z 2>/dev/null | grep -m1 -o 'p7zip Version [0-9.]*\|7-Zip[^:]*[0-9.]\+' | head -1)"
  echo "curl: $(curl --version | head -1 | cut -d' ' -f1-2)"
  echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$work/machine.txt" >&2

mkdir -p "$server" "$work/products"
# The reference product: 160 MiB of text in one file, 50 MiB of media, 4,000
# small files of 7.5 KiB, one kind to a package.
add_case reference --text-mib 160 --media-mib 50 --files 4000 --packages 3 --by-kind
if [ "$scale" -eq 1 ]; then
  add_case packages-1 --text-mib 16 --media-mib 8 --files 1000 --packages 1
  add_case packages-10 --text-mib 16 --media-mib 8 --files 1000 --packages 10
  add_case packages-100 --text-mib 16 --media-mib 8 --files 1000 --packages 100
  add_case files-10 --text-mib 16 --media-mib 8 --files 10 --file-bytes 262144 --packages 3
  add_case files-1000 --text-mib 16 --media-mib 8 --files 1000 --packages 3
  add_case files-10000 --text-mib 4 --media-mib 4 --files 10000 --file-bytes 1024 --packages 3
  add_case files-100000 --text-mib 4 --media-mib 4 --files 100000 --file-bytes 256 --packages 3
fi
if [ "$big" -eq 1 ]; then
  # 48 MiB of text and media, the rest blank: publishing gigabytes of text or
  # media with LZMA2 would take hours on this machine.
  add_case size-100M --text-mib 32 --media-mib 16 --zero-mib 52 --files 1000 --packages 3
  add_case size-500M --text-mib 32 --media-mib 16 --zero-mib 452 --files 1000 --packages 3
  add_case size-1G --text-mib 32 --media-mib 16 --zero-mib 976 --files 1000 --packages 3
  add_case size-2G --text-mib 32 --media-mib 16 --zero-mib 2000 --files 1000 --packages 3
fi

step "Serve $server"
serve_output="$(tools/serve/serve.sh --root "$server" --state "$work/serve" --debug-ini "$work/debug.ini")"
nginx_pid="$(printf '%s\n' "$serve_output" | sed -n 's/^pid=//p')"
base_url="$(printf '%s\n' "$serve_output" | sed -n 's/^url=//p')"
[ -n "$nginx_pid" ] && [ -n "$base_url" ] || { echo "run.sh: serve.sh printed no pid or url" >&2; exit 1; }
echo "nginx pid $nginx_pid at $base_url" >&2

whole_install reference "$rounds"
steps reference "$rounds"
if [ "$scale" -eq 1 ]; then
  speed_cap packages-1 $((4 * 1024 * 1024)) 3
else
  speed_cap reference $((32 * 1024 * 1024)) 3
fi
launcher reference 20
if [ "$scale" -eq 1 ]; then
  # The launcher checks that every file of the version is there; with ten
  # files its fixed cost shows.
  launcher files-10 20
  for name in packages-1 packages-10 packages-100 files-10 files-1000 files-10000 files-100000; do
    whole_install "$name" 3
  done
fi
if [ "$big" -eq 1 ]; then
  for name in size-100M size-500M size-1G size-2G; do
    whole_install "$name" 1
  done
fi
rm -rf "$work/box" "$work/base" "$work/x"

step "Results ($results)"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)" >> "$work/machine.txt"
python3 "$source_dir/bench/summarize.py" "$results" "$work/machine.txt"
