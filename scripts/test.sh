#!/bin/sh
# Builds Wrenkit and runs its test suite.
#   scripts/test.sh              warnings as errors, build/ , ctest
#   scripts/test.sh --sanitize   the same under AddressSanitizer and UBSan, in build-asan/
# Needs the packages of scripts/setup.sh (run it first as root, or let .ci/run do it).
set -eu
cd "$(dirname "$0")/.."

build=build
extra=""
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  extra="-DCMAKE_BUILD_TYPE=Debug -DWRENKIT_SANITIZE=ON"
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  extra="-DCMAKE_BUILD_TYPE=RelWithDebInfo"
fi
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi

jobs=$(nproc)
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DWRENKIT_WERROR=ON $extra $launcher
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 600
