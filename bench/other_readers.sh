#!/usr/bin/env bash
# Full scans of one journal by independent readers, for comparison with our engine's scan.
# Usage: bench/other_readers.sh dbfread|xbase|kolvdbf FILE.dbf [KOLVDBF]
set -euo pipefail
case "$1" in
  dbfread) exec /usr/bin/python3 -c 'import sys, dbfread
n = 0
for r in dbfread.DBF(sys.argv[1], load=False): n += 1
print(n)' "$2" ;;
  xbase) exec /usr/bin/perl -MXBase -e 'my $t = XBase->new($ARGV[0]) or die XBase->errstr; my $n = 0;
for my $i (0 .. $t->last_record) { my ($del, @v) = $t->get_record($i); $n++ unless $del; } print "$n\n";' "$2" ;;
  kolvdbf) "${3:-kolvdbf}" dump "$2" | wc -l ;;
  *) echo "usage: $0 dbfread|xbase|kolvdbf FILE.dbf [KOLVDBF]" >&2; exit 2 ;;
esac
