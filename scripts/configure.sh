#!/usr/bin/env bash
# Configures the build folder (default build/) the one way demo.sh and build-and-test.sh
# share, so that each reuses what the other built. Extra arguments go to cmake.
# Usage: scripts/configure.sh BUILD_DIR [cmake options]...
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[[ $# -gt 0 ]] && shift
echo "configuring $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_WERROR=ON "$@" >/dev/null
