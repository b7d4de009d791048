#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLV_TESTS=OFF -DKOLV_BENCH=OFF
cmake --build build/release
exec build/release/bin/kolv2015 "$@"
