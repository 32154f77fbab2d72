#!/usr/bin/env bash
# Plays game numbers 1..N (default 100) of every shipped variant greedily with
# solcli and counts won, stuck and capped games per variant.
#   tools/solcli/greedy_sweep.sh path/to/solcli [N]
set -euo pipefail
solcli="$(realpath "$1")"
count="${2:-100}"
cd "$(dirname "${BASH_SOURCE[0]}")/../../gamedata"
for definition in $(find data/Level -name '*.def' ! -name Vorlagen.def | sort); do
    for number in $(seq 1 "$count"); do echo "$definition $number"; done
done | xargs -P "$(nproc)" -n 2 sh -c \
    'echo "$0 $("'"$solcli"'" --greedy "$0" "$1" | grep -E "^(won|stuck|capped) " | cut -d" " -f1)"' |
    sort | uniq -c
