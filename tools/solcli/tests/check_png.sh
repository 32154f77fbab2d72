#!/bin/sh
# solcli --png draws a dealt table off-screen: the picture is written, is a
# PNG and is not one flat colour (the cards are on it).
# usage: check_png.sh SOLCLI GAMEDATA OUTPUT_FOLDER
set -e
solcli=$1
gamedata=$2
out=$3
mkdir -p "$out"
for definition in 'data\Level\Klondike\Klondike_1.def' 'data\Level\Spider\Spider_1.def' 'data\Level\FreeCell\FreeCell.def'; do
    name=$(echo "$definition" | sed 's/.*\\//; s/\.def$//')
    rm -f "$out/$name.png"
    "$solcli" --root "$gamedata" --size 512x384 --png "$out/$name.png" "$definition" 7 > /dev/null
    head -c 8 "$out/$name.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || { echo "$name: not a PNG"; exit 1; }
    size=$(wc -c < "$out/$name.png")
    [ "$size" -gt 20000 ] || { echo "$name: $size bytes, too small for a dealt table"; exit 1; }
done
echo ok
