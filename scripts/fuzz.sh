#!/bin/sh
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ and runs
# each one for a bounded time on its seed corpus (tests/fuzz/corpus/<target>/).
# Fails when a target crashes, leaks, hangs on one input (10 s; unpack 90 s) or outgrows
# 2 GiB; the input that did it is kept in build-fuzz/fuzz-out/crashes/. Copy
# it into the target's corpus folder to keep it as a regression case: the
# normal suite replays every corpus file.
#   scripts/fuzz.sh [seconds per target, default 30] [target ...]
# Needs the packages of scripts/setup.sh (clang and its runtime among them).
set -eu
cd "$(dirname "$0")/.."

seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-"manifest json update_answer command_line png unpack ini"}

launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DWRENKIT_FUZZ=ON -DWRENKIT_BUILD_TESTS=OFF -DWRENKIT_TEST_HOOKS=OFF $launcher
cmake --build build-fuzz -j"$(nproc)" --target wrenkit_fuzzers

out=$(pwd)/build-fuzz/fuzz-out
rm -rf "$out"
mkdir -p "$out/crashes"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
# The targets keep their scratch files (and the per-user folders they point
# HOME and XDG_* at) under TMPDIR.
export TMPDIR="$scratch"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$(pwd)/tests/fuzz/ubsan.supp"

run_target() {
  name=$1
  work="$out/corpus/$name"
  mkdir -p "$work"
  # A single allocation above the memory limit fails a target too, except for
  # unpack: libarchive's 7z reader sizes its tables by the counts an archive
  # declares (up to 10^8 entries) before it reads them, so a small hostile file
  # makes it reserve gigabytes it never touches. That fails cleanly where the
  # memory is not there (a 32-bit process always); what would hurt is memory
  # actually used, which the resident-size limit still catches.
  # The same reader walks every declared folder once more when it gives up on
  # a damaged table, which takes up to 40 s for 10^8 of them under the
  # sanitizers (about a second without): bounded work, not a hang, so unpack
  # gets a longer time limit per input.
  allocation_limit=2048
  unit_seconds=10
  if [ "$name" = unpack ]; then
    allocation_limit=1048576
    unit_seconds=90
  fi
  # New inputs go to the work folder; the seed folder is only read.
  if ./build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout="$unit_seconds" -rss_limit_mb=2048 \
      -malloc_limit_mb="$allocation_limit" -max_len=65536 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" \
      "$work" "tests/fuzz/corpus/$name" >"$out/$name.log" 2>&1; then
    echo ok >"$out/$name.result"
  else
    echo failed >"$out/$name.result"
  fi
}

# As many targets at once as there are processors.
jobs=$(nproc)
running=0
for name in $targets; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait

status=0
printf '%-15s %-8s %12s %10s\n' target result executions corpus >"$out/summary.txt"
for name in $targets; do
  result=$(cat "$out/$name.result" 2>/dev/null || echo failed)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log" | tail -n 1)
  corpus=$(find "$out/corpus/$name" -type f | wc -l)
  printf '%-15s %-8s %12s %10s\n' "$name" "$result" "${runs:-?}" "$corpus" >>"$out/summary.txt"
  if [ "$result" != ok ]; then
    status=1
    echo "fuzz.sh: $name failed; its log:" >&2
    tail -n 60 "$out/$name.log" >&2
  fi
done
cat "$out/summary.txt"
exit "$status"
