#!/usr/bin/env bash
# Sets up a fresh machine, builds the library and the host program, and applies a filter to
# the bundled sample image: samples/coffee.bmp -> out/coffee-<filter>.bmp.
# Usage: scripts/demo.sh [FILTER] [--set field=value]...   (default filter: InvertImage)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/configure.sh build
# Ninja shows its progress; only the library and the host program are built.
echo "building the library and the host program"
ninja -C build tessera tessera_host
filter=${1:-InvertImage}
[[ $# -gt 0 ]] && shift
mkdir -p out
out="out/coffee-${filter}.bmp"
TESSERA_STATE_DIR=${TESSERA_STATE_DIR:-$PWD/out/state} \
    build/host/tessera run "$filter" samples/coffee.bmp "$out" "$@"
echo "wrote $out"
