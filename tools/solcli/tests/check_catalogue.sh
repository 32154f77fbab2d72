#!/bin/sh
# solcli --catalogue: the shipped catalogue on the free-game screen, a choice
# made by name, the picture written, the choice and its counters printed; a
# name the catalogue lacks is refused with exit 1.
set -eu
solcli="$1"
gamedata="$2"
pictures="$3"
mkdir -p "$pictures"

out=$("$solcli" --root "$gamedata" --catalogue --choose SPIDER/RELAXED_SPIDER/Spider_2 --language ENG \
    --png "$pictures/catalogue_spider.png")
printf '%s\n' "$out"
expected='SPIDER / RELAXED_SPIDER / Spider_2
preview data\Level\Spider\Spider_2.png
Won: 0
Played: 0'
[ "$out" = "$expected" ] || { echo "not the choice asked for"; exit 1; }
[ -s "$pictures/catalogue_spider.png" ] || { echo "no picture"; exit 1; }

status=0
"$solcli" --root "$gamedata" --catalogue --choose SPIDER/NOPE --png "$pictures/none.png" 2>"$pictures/err.txt" ||
    status=$?
[ "$status" -eq 1 ] || { echo "exit $status for a game the catalogue lacks"; exit 1; }
grep -q 'no game "NOPE" in "SPIDER"' "$pictures/err.txt" || { cat "$pictures/err.txt"; exit 1; }
