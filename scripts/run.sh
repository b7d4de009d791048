#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLV_TESTS=OFF -DKOLV_BENCH=OFF
cmake --build build/release --target kolv2015 kolvdbf all
exec build/release/bin/kolv2015 "$@"
