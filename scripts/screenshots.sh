#!/usr/bin/env bash
# Renders every window built so far to PNG files in OUTDIR (offscreen, Release build).
# Usage: scripts/screenshots.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
build="$root/build/shots"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLV_TESTS=OFF -DKOLV_BENCH=OFF >/dev/null
cmake --build "$build"
# A common office screen: 1280x1024, so the shots show what fits there.
screen="$build/screen-1280x1024.json"
cat > "$screen" <<'JSON'
{ "screens": [ { "name": "office", "x": 0, "y": 0, "width": 1280, "height": 1024,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$screen"
status=0
shopt -s nullglob
for shot in "$build"/bin/kolvshots_*; do
  [ -x "$shot" ] || continue
  echo "== $(basename "$shot")"
  "$shot" "$out" || status=1
done
exit $status
