#!/usr/bin/env bash
# Builds the fuzz target with clang's libFuzzer, ASan and UBSan, and a seed corpus from a
# small journal. Usage: fuzz/build.sh OUTDIR; then OUTDIR/open_table_fuzz OUTDIR/corpus -max_total_time=600
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build/fuzz}
mkdir -p "$out/corpus"
srcs=$(ls "$here"/../src/dbase/*.cpp | grep -v kolvdbf.cpp)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$here/../src" \
  "$here/open_table_fuzz.cpp" $srcs -o "$out/open_table_fuzz"
clang++ -std=c++20 -O1 -I"$here/../src" "$here/make_seed.cpp" $srcs -o "$out/make_seed"
"$out/make_seed" "$out/corpus"
