#!/usr/bin/env bash
# Installs whatever of scripts/deps.txt is missing (Debian). Quiet when all is
# there. What it found is remembered in build/deps.checked (a copy of the
# list it found installed): the same list with no package installed or
# removed since needs no new check, and costs no process.
set -euo pipefail
here="${BASH_SOURCE[0]%/*}"
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
list="$here/deps.txt"
checked="$here/../build/deps.checked"
dpkg_status=/var/lib/dpkg/status
if [[ -f $checked && -f $dpkg_status && $checked -nt $dpkg_status && $checked -nt $list ]]; then
    wanted_text="" checked_text=""
    IFS= read -r -d '' wanted_text <"$list" || true
    IFS= read -r -d '' checked_text <"$checked" || true
    [[ $wanted_text == "$checked_text" ]] && exit 0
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
mkdir -p "$here/../build"
cp "$list" "$checked"
