#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root and starts the
# installed program there with an empty user data folder, as on a treasurer's first start.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/pkg/*.deb)
info=$(dpkg-deb --info "$deb")
for needed in libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins fonts-liberation2; do
  grep -q "Depends:.*$needed" <<<"$info" || fail "dependency $needed not declared"
done
root=$scratch/root
dpkg-deb -x "$deb" "$root"

program=$root/usr/lib/kolv
for file in kolv2015 kolvtool kolvdbf kolv-installed krw/kr000000.dbf krw/kr000000.mdx krw/kw000000.dbf \
  krw/kw000000.mdx plans/standard-de.tsv plans/standard-it.tsv kolv2015.chm kolv-handbuch.pdf; do
  [ -e "$program/$file" ] || fail "missing $file"
done
for command in kolv2015 kolvtool kolvdbf; do
  [ "$(readlink -f "$root/usr/bin/$command")" = "$(readlink -f "$program/$command")" ] || fail "bin/$command"
done
desktop-file-validate "$root/usr/share/applications/kolv.desktop" || fail "desktop entry"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/kolv.svg" ] || fail "svg icon"
for size in 16 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/kolv.png" ] || fail "icon $size"
done
for page in kolvtool kolvdbf; do
  ls "$root"/usr/share/man/man1/$page.1* >/dev/null || fail "man page $page"
done
# The whole help first: grep -q would stop reading and break the pipe of a long help.
help=$("$root/usr/bin/kolvtool" --help) && grep -q "kolvtool list" <<<"$help" || fail "kolvtool --help"
help=$("$root/usr/bin/kolvdbf" --help) && grep -q "kolvdbf check" <<<"$help" || fail "kolvdbf --help"

# First start: the data folder is made in the user's folder with the templates; nothing is
# written beside the installed program. The program then waits in the year files window.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/xdg QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
before=$(cd "$program" && find . | sort)
status=0
timeout 20 "$root/usr/bin/kolv2015" >"$scratch/run.log" 2>&1 || status=$?
[ $status -eq 0 ] || [ $status -eq 124 ] || { cat "$scratch/run.log"; fail "program ended with $status"; }
data=$XDG_DATA_HOME/kolv/krw
for file in kr000000.dbf kr000000.mdx kw000000.dbf kw000000.mdx kolv.lck; do
  [ -e "$data/$file" ] || fail "data folder lacks $file"
done
cmp -s "$data/kw000000.dbf" "$program/krw/kw000000.dbf" || fail "template copy differs"
[ "$(cd "$program" && find . | sort)" = "$before" ] || fail "the program folder was changed"
echo "package installs and starts"
