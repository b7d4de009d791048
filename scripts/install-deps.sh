#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, and the locales the
# tests write under (German, Italian).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Locales: uncomment (or add) their lines in /etc/locale.gen and generate what is missing.
locales=(de_DE.UTF-8 it_IT.UTF-8)
generate=0
for l in "${locales[@]}"; do
  short=$(echo "${l%%.*}.utf8")
  locale -a 2>/dev/null | grep -qix "$short" && continue
  generate=1
  if grep -q "^#\s*$l UTF-8" /etc/locale.gen 2>/dev/null; then
    $sudo sed -i "s/^#\s*$l UTF-8/$l UTF-8/" /etc/locale.gen
  elif ! grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
done
[ $generate -eq 0 ] || $sudo locale-gen
