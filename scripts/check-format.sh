#!/bin/sh
# Fails when a tracked C++ source differs from the repository's .clang-format.
# Fix with: git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/corpus/' | xargs clang-format -i
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/corpus/' | xargs clang-format --dry-run -Werror
echo "check-format.sh: every tracked source follows .clang-format"
