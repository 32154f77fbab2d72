#!/bin/sh
# The win finder on Klondike game 5, which the greedy players lose: the search
# wins it, a second run writes the identical game, the game replays to a win,
# and with too small a budget the finder reports no win, exits 1 and writes
# nothing.
set -eu
solcli="$1"
gamedata="$2"
out="$3"
mkdir -p "$out"
rm -f "$out/first.txt" "$out/second.txt" "$out/none.txt"
definition='data\Level\Klondike\Klondike_1.def'
"$solcli" --root "$gamedata" --find-win "$definition" --from 5 --to 5 --budget 3000 --out "$out/first.txt" | tee "$out/log.txt"
grep -q '^game 5: won by the search' "$out/log.txt"
"$solcli" --root "$gamedata" --find-win "$definition" --from 5 --to 5 --budget 3000 --out "$out/second.txt" >/dev/null
cmp "$out/first.txt" "$out/second.txt"
head -1 "$out/first.txt" | grep -q '^# data.Level.Klondike.Klondike_1.def game 5: a win found by solcli --find-win '
"$solcli" --root "$gamedata" --script "$out/first.txt" "$definition" 5 | tail -1 | grep -q '^won after '
if "$solcli" --root "$gamedata" --find-win "$definition" --from 5 --to 5 --budget 40 --out "$out/none.txt" >"$out/log.txt"; then
    echo "a budget of 40 steps found a win"
    exit 1
fi
grep -q '^no win from game 5 to 5' "$out/log.txt"
test ! -e "$out/none.txt"
