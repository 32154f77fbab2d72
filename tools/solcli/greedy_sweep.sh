#!/usr/bin/env bash
# Plays game numbers 1..N (default 100) of every shipped variant greedily with
# solcli and counts won, stuck and capped games per variant.
#   tools/solcli/greedy_sweep.sh path/to/solcli [N] [--help]
set -euo pipefail
args=()
help=0
for arg in "$@"; do
    [[ $arg == --help ]] && help=1 || args+=("$arg")
done
if [[ $help == 1 && ${#args[@]} == 0 ]]; then
    sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
if [[ ${#args[@]} -lt 1 || ${#args[@]} -gt 2 || ! -x ${args[0]} || ! ${args[1]:-100} =~ ^[0-9]+$ ]]; then
    sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
if [[ $help == 1 ]]; then
    sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
solcli="$(realpath "${args[0]}")"
count="${args[1]:-100}"
cd "$(dirname "${BASH_SOURCE[0]}")/../../gamedata"
for definition in $(find data/Level -name '*.def' ! -name Vorlagen.def | sort); do
    for number in $(seq 1 "$count"); do echo "$definition $number"; done
done | xargs -P "$(nproc)" -n 2 sh -c \
    'echo "$0 $("'"$solcli"'" --greedy "$0" "$1" | grep -E "^(won|stuck|capped) " | cut -d" " -f1)"' |
    sort | uniq -c
