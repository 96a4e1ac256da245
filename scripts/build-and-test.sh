#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}
scripts/configure.sh "$build" "$@"
echo "building everything"
ninja -C "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# ctest runs every test in a process of its own; each test program also runs whole once, so
# that state one test leaves behind cannot hide a fault in the next.
# What the tests write for a user goes to a folder of the build, never to the home folder.
export TESSERA_STATE_DIR="$PWD/$build/test-state"
for program in $(find "$build/tests" -maxdepth 1 -type f -executable -name 'tests_*' | sort); do
    "$program" --gtest_brief=1 > "$build/$(basename "$program").log" 2>&1 ||
        { tail -n 30 "$build/$(basename "$program").log"; echo "FAILED: $program"; exit 1; }
done
