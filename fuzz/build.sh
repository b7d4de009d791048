#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, ASan and UBSan, and a seed corpus from small
# journals. Usage: fuzz/build.sh OUTDIR; then, one target at a time,
#   OUTDIR/open_table_fuzz OUTDIR/corpus -timeout=10 -max_total_time=600
#   OUTDIR/write_paths_fuzz OUTDIR/corpus-write OUTDIR/corpus -timeout=10 -max_total_time=600
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build/fuzz}
mkdir -p "$out/corpus" "$out/corpus-write"
srcs=$(ls "$here"/../src/dbase/*.cpp)
for target in open_table_fuzz write_paths_fuzz; do
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$here/../src" "$here/$target.cpp" $srcs -o "$out/$target"
done
clang++ -std=c++20 -O1 -I"$here/../src" "$here/make_seed.cpp" $srcs -o "$out/make_seed"
"$out/make_seed" "$out/corpus"
