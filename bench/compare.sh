#!/usr/bin/env bash
# Whole-process timings of the tools beside independent peers on the same generated files, as
# ratios (peer time / our time: above 1 means we are faster), and the peak memory of ours.
#   bash bench/compare.sh [RUNS] [BEFORE]   (Release build in build/release, files in build/compare)
# BEFORE: a folder with kolvtool and kolvdbf of an earlier build, timed in the same run beside
# this one (its column "before", and before / now as "faster").
# Peers from Debian: python3-dbfread (dump), python3-xlsxwriter (the workbook's cells), ledger
# and hledger (balance). Times are medians of RUNS runs (default 5) of the whole process.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
before=${2:-}
[ -z "$before" ] || before=$(cd "$before" && pwd)
build="$root/build/release"
work="$root/build/compare"
peers=(python3-dbfread python3-xlsxwriter python3-openpyxl ledger hledger time bc)
missing=()
for p in "${peers[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLV_TESTS=OFF -DKOLV_BENCH=ON -DKOLV_SHOTS=OFF >/dev/null
cmake --build "$build" --target kolvtool kolvdbf dbase_bench statement_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
py=/usr/bin/python3
rm -rf "$work" && mkdir -p "$work/journal" "$work/year"
"$build/bench/dbase_bench" --write-journal "$work/journal" >/dev/null
"$build/bench/statement_bench" --write-year "$work/year" 20000
# The memory bound holds for a 100k-entry year as well; only its peak memory is reported.
mkdir -p "$work/year100k"
"$build/bench/statement_bench" --write-year "$work/year100k" 100000
big="$work/year100k/kr202301.dbf"
journal="$work/journal/kr202401.dbf"
year="$work/year/kr202301.dbf"

# The peers' inputs, made once and not timed: the year as a ledger journal, the workbook's cells.
$py - "$year" "$work/year.ledger" <<'PY'
import sys, dbfread
with open(sys.argv[2], "w") as out:
    for r in dbfread.DBF(sys.argv[1], encoding="cp1252"):
        d = r["DATUM"]
        if d is None: continue
        amount = (r["EINNAHME"] or 0) - (r["AUSGABE"] or 0)
        out.write(f"{d:%Y-%m-%d} {r['TEXT'] or '-'}\n    konto:{(r['COD'] or '').strip() or 'x'}  {-amount:.2f} EUR\n"
                  f"    kassa:{(r['CODD'] or '').strip() or 'x'}\n\n")
PY
"$build/bin/kolvtool" xlsx "$year" --out "$work/ours.xlsx" >/dev/null
$py - "$work/ours.xlsx" "$work/cells.pickle" <<'PY'
import sys, pickle, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
sheets = [(ws.title, [[c for c in row] for row in ws.iter_rows(values_only=True)]) for ws in book.worksheets]
pickle.dump(sheets, open(sys.argv[2], "wb"))
PY
cat > "$work/dump_dbfread.py" <<'PY'
import sys, dbfread
w = sys.stdout.write
for r in dbfread.DBF(sys.argv[1], encoding="cp1252", load=False):
    w("\t".join("" if v is None else str(v) for v in r.values()) + "\n")
PY
cat > "$work/write_xlsxwriter.py" <<'PY'
import sys, pickle, xlsxwriter
sheets = pickle.load(open(sys.argv[1], "rb"))
book = xlsxwriter.Workbook(sys.argv[2])
for title, rows in sheets:
    ws = book.add_worksheet(title)
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is not None: ws.write(r, c, value)
book.close()
PY

# median wall seconds of a command run $runs times (output discarded), to the millisecond
median() {
  local times=() start end
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=("$(echo "($end - $start) / 1000000000" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
# peak resident memory in MB of one run
peak() { /usr/bin/time -f '%M' -o "$work/.time" "$@" >/dev/null 2>&1; awk '{printf "%.0f", $1/1024}' "$work/.time"; }
row() {  # name ours peer-name peer
  printf '%-34s %8.3f s   %-22s %8.3f s   ratio %5.1f×\n' "$1" "$2" "$3" "$4" "$(echo "$4 / $2" | bc -l)"
}
# The same command with the earlier build's program in place of ours, the two taken in turns so
# that both see the same load: name program args...
earlier() {
  [ -n "$before" ] || return 0
  local name=$1 program=$2 earlierTimes=() nowTimes=() start end
  shift 2
  for _ in $(seq "$runs"); do
    start=$(date +%s%N); "$before/$program" "$@" >/dev/null 2>&1; end=$(date +%s%N)
    earlierTimes+=("$(echo "($end - $start) / 1000000000" | bc -l)")
    start=$(date +%s%N); "$build/bin/$program" "$@" >/dev/null 2>&1; end=$(date +%s%N)
    nowTimes+=("$(echo "($end - $start) / 1000000000" | bc -l)")
  done
  local earlierTime now
  earlierTime=$(printf '%s\n' "${earlierTimes[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  now=$(printf '%s\n' "${nowTimes[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '%-34s %8.3f s   before %8.3f s   faster %5.1f×\n' "$name" "$now" "$earlierTime" "$(echo "$earlierTime / $now" | bc -l)"
}

echo "Whole-process medians of $runs runs on $(nproc) cores; load now: $(cut -d' ' -f1-3 /proc/loadavg)"
ours=$(median "$build/bin/kolvdbf" dump "$journal"); peer=$(median $py "$work/dump_dbfread.py" "$journal")
row "kolvdbf dump, 100k rows" "$ours" "python3-dbfread" "$peer"
ours=$(median "$build/bin/kolvtool" xlsx "$year" --out "$work/t.xlsx"); peer=$(median $py "$work/write_xlsxwriter.py" "$work/cells.pickle" "$work/p.xlsx")
row "kolvtool xlsx, 20k entries" "$ours" "python3-xlsxwriter" "$peer"
ours=$(median "$build/bin/kolvtool" balance "$year"); peer=$(median ledger -f "$work/year.ledger" balance); peer2=$(median hledger -f "$work/year.ledger" balance)
row "kolvtool balance, 20k entries" "$ours" "ledger" "$peer"
row "kolvtool balance, 20k entries" "$ours" "hledger" "$peer2"
for kind in journal alle; do
  t=$(median "$build/bin/kolvtool" list "$year" --kind "$kind" --pdf "$work/$kind.pdf")
  printf '%-34s %8.3f s\n' "kolvtool list --kind $kind, 20k" "$t"
done
if [ -n "$before" ]; then
  echo "Beside the earlier build in $before:"
  earlier "kolvdbf dump, 100k rows" kolvdbf dump "$journal"
  earlier "kolvtool xlsx, 20k entries" kolvtool xlsx "$year" --out "$work/t.xlsx"
  earlier "kolvtool balance, 20k entries" kolvtool balance "$year"
  earlier "kolvtool --help" kolvtool --help
  earlier "kolvtool list --kind journal, 20k" kolvtool list "$year" --kind journal --pdf "$work/journal.pdf"
fi
echo "Peak memory (MB): dump $(peak "$build/bin/kolvdbf" dump "$journal")," \
  "xlsx $(peak "$build/bin/kolvtool" xlsx "$year" --out "$work/t.xlsx")," \
  "balance $(peak "$build/bin/kolvtool" balance "$year")," \
  "list $(peak "$build/bin/kolvtool" list "$year" --kind journal --pdf "$work/j.pdf")"
echo "Peak memory on 100k entries (MB): xlsx $(peak "$build/bin/kolvtool" xlsx "$big" --out "$work/t.xlsx")," \
  "balance $(peak "$build/bin/kolvtool" balance "$big")," \
  "list journal $(peak "$build/bin/kolvtool" list "$big" --kind journal --pdf "$work/j.pdf")," \
  "list alle $(peak "$build/bin/kolvtool" list "$big" --kind alle --pdf "$work/j.pdf")"
