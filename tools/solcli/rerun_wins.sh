#!/bin/bash
# Runs the command in the first line of each recorded win the finder wrote
# (tests/game/cardtable/play/wins/*.txt, "... a win found by solcli
# --find-win ARGS") for its own game number and compares what it writes with
# the file: "same", "differs" or "no win". With --write, a file that differs
# is replaced by what the command wrote, and where the command no longer
# wins its game, the budget is doubled (up to eight times) and the file
# rewritten with the command that won it, so that running a win's first line
# always writes that win. Files another command wrote are named and left.
#
#   tools/solcli/rerun_wins.sh SOLCLI [--write] [FILE...]
#
# Run the suite's replays afterwards: a game the finder writes replays to a
# win once, from the deal, but the campaign's ratings and the recorded
# events (wins/<game>.events) are checked only there.
set -u
solcli=$(realpath "$1")
shift
write=0
if [ "${1:-}" = "--write" ]; then
    write=1
    shift
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -eq 0 ]; then
    set -- "$root"/tests/game/cardtable/play/wins/*.txt
fi
# The files as named from here: the commands run in gamedata/.
files=()
for file in "$@"; do
    files+=("$(realpath "$file")")
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$root/gamedata" || exit 1
status=0
for file in "${files[@]}"; do
    name=$(basename "$file")
    header=$(head -n 1 "$file")
    case "$header" in
    *"solcli --find-win "*) ;;
    *)
        echo "$name: not written by the finder"
        continue
        ;;
    esac
    read -r -a args <<<"${header#*solcli --find-win }"
    from=""
    budget=""
    for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
        case "${args[i]}" in
        --from) from=${args[i + 1]} ;;
        --budget) budget=${args[i + 1]} ;;
        esac
    done
    if [ -z "$from" ] || [ -z "$budget" ]; then
        echo "$name: no --from or --budget in its first line"
        status=1
        continue
    fi
    tries=1
    [ "$write" = 1 ] && tries=4
    result="no win"
    for ((try = 0; try < tries; ++try)); do
        run=("${args[@]}")
        for ((i = 0; i + 1 < ${#run[@]}; ++i)); do
            [ "${run[i]}" = --budget ] && run[i + 1]=$((budget << try))
        done
        rm -f "$scratch/win.txt"
        "$solcli" --find-win "${run[@]}" --to "$from" --out "$scratch/win.txt" >"$scratch/log" 2>&1
        if [ -s "$scratch/win.txt" ]; then
            if cmp -s "$scratch/win.txt" "$file"; then
                result="same"
            else
                result="differs"
                [ "$try" -gt 0 ] && result="differs (budget $((budget << try)))"
                [ "$write" = 1 ] && cp "$scratch/win.txt" "$file" && result="$result, rewritten"
            fi
            break
        fi
    done
    echo "$name: $result"
    [ "$result" = same ] || [ "$write" = 1 -a "$result" != "no win" ] || status=1
done
exit $status
