#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, ASan and UBSan, and a seed corpus from small
# journals. Usage: fuzz/build.sh OUTDIR; then, one target at a time,
#   OUTDIR/open_table_fuzz OUTDIR/corpus -timeout=10 -max_total_time=600
#   OUTDIR/write_paths_fuzz OUTDIR/corpus-write OUTDIR/corpus -timeout=10 -max_total_time=600
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "${1:-$here/../build/fuzz-out}" && cd "${1:-$here/../build/fuzz-out}" && pwd)
build="$here/../build/fuzz"
CC=clang CXX=clang++ cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKOLV_FUZZ=ON -DKOLV_TESTS=OFF -DKOLV_BENCH=OFF -DKOLV_SHOTS=OFF >/dev/null
cmake --build "$build" --target open_table_fuzz write_paths_fuzz make_seed
cp "$build"/fuzz/open_table_fuzz "$build"/fuzz/write_paths_fuzz "$build"/fuzz/make_seed "$out"/
mkdir -p "$out/corpus" "$out/corpus-write"
"$out/make_seed" "$out/corpus"
