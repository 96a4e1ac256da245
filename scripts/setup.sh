#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian machine (when run as root and a package is
# missing). Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(cmake ninja-build g++ python3 libgtest-dev libgmock-dev libbenchmark-dev libhwy-dev)
if [[ "${TESSERA_SETUP_EXTRA:-}" == "ci" ]]; then
    packages+=(g++-multilib clang libclang-rt-14-dev clang-format)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null || true
        apt-get install -y -qq "${missing[@]}" >/dev/null
    else
        echo "missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
        exit 1
    fi
fi
