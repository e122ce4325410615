#!/bin/sh
# Builds Wrenkit.exe, the Windows demo product and Wrenkit-offline.exe (32-bit Windows, mingw-w64,
# warnings as errors) in build-win/ and runs the Windows tests under Wine with a virtual X display:
# the portable unit tests as a Windows program, the process-level runs of Wrenkit.exe (exports from
# a host, verbs, launcher), the demo product's offline install and online path, and the contract
# tests of the Win32 system services (tools/win32-platform-check, in build-win32-check/).
#   scripts/test-windows.sh
# Needs scripts/setup.sh (for the Linux publisher and nginx) and scripts/setup-windows.sh to have run
# (as root; the latter reuses its prefix when it is current).
set -eu
cd "$(dirname "$0")/.."

launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
jobs=$(nproc)
# The process-level runs publish their product with the Linux publisher; it is
# configured as scripts/test.sh configures build/, so neither rebuilds the other's work.
# shellcheck disable=SC2086
cmake -S . -B build -G Ninja -DWRENKIT_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher
cmake --build build -j"$jobs" --target wrenkit_publish
toolchain=$(pwd)/cmake/mingw-i686.cmake
# shellcheck disable=SC2086
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DWRENKIT_WERROR=ON $launcher
cmake --build build-win -j"$jobs"
# shellcheck disable=SC2086
cmake -S tools/win32-platform-check -B build-win32-check -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release $launcher
cmake --build build-win32-check -j"$jobs"

# Each test gets its own Wine prefix (cmake/wine-run.sh, process_runs.sh); Xvfb gives the
# programs that open windows or message boxes a display.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-win --output-on-failure --timeout 600 || status=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-win32-check --output-on-failure --timeout 600 || status=1
exit $status
