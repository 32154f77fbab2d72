#!/usr/bin/env bash
# Installs whatever of scripts/deps.txt is missing (Debian). Quiet when all is
# there. What it found is remembered in build/deps.checked: the same
# deps.txt with no package installed or removed since needs no new check.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="$here/deps.txt"
checked="$here/../build/deps.checked"
dpkg_status=/var/lib/dpkg/status
sum="$(sha256sum "$list" | cut -d' ' -f1)"
if [[ -f "$checked" && -f "$dpkg_status" && "$checked" -nt "$dpkg_status" && "$(<"$checked")" == "$sum" ]]; then
    exit 0
fi

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$list")
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
mkdir -p "$(dirname "$checked")"
echo "$sum" >"$checked"
