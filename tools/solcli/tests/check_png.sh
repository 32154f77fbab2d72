#!/bin/sh
# solcli --png draws a dealt table off-screen: the picture is written, is a
# PNG of the asked size and is not one flat colour (the cards are on it),
# through either drawer and inside the table screen (directly, zoomed, and
# through the table's texture); a script draws the table before and during a
# flight and refuses a flight that does not exist.
# usage: check_png.sh SOLCLI GAMEDATA OUTPUT_FOLDER
set -e
solcli=$1
gamedata=$2
out=$3
mkdir -p "$out"
# is_png FILE WIDTH HEIGHT MIN_BYTES
is_png() {
    head -c 8 "$1" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || { echo "$1: not a PNG"; exit 1; }
    size=$(od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$size" = "$2x$3" ] || { echo "$1: $size instead of $2x$3"; exit 1; }
    bytes=$(wc -c < "$1")
    [ "$bytes" -gt "$4" ] || { echo "$1: $bytes bytes, too small for a dealt table"; exit 1; }
}
for drawer in own d3dx; do
    for definition in 'data\Level\Klondike\Klondike_1.def' 'data\Level\Spider\Spider_1.def' 'data\Level\FreeCell\FreeCell.def'; do
        name=$(echo "$definition" | sed 's/.*\\//; s/\.def$//')
        rm -f "$out/$name.$drawer.png"
        "$solcli" --root "$gamedata" --size 512x384 --drawer "$drawer" --png "$out/$name.$drawer.png" "$definition" 7 > /dev/null
        is_png "$out/$name.$drawer.png" 512 384 20000
    done
done

for options in '' '--zoom 1.5 --pan 40,20' '--rtt' '--pause'; do
    rm -f "$out/screen.png"
    "$solcli" --root "$gamedata" --size 512x384 --gui $options --png "$out/screen.png" 'data\Level\Spider\Spider_2.def' 13 \
        > /dev/null 2> "$out/screen.txt"
    grep -q 'cannot be made' "$out/screen.txt" && { echo "--gui $options: the texture was not made"; exit 1; }
    is_png "$out/screen.png" 512 384 20000
done

# The camera's script lines inside the screen: the wheel zooms (the picture
# of the screen changes), a pan and an edge drag move the view, pause dims;
# a camera line with wrong numbers stops the script with its line number.
rm -f "$out/wheel0.png" "$out/wheel1.png" "$out/edge.png"
(cd "$out" && printf 'png wheel0.png\nwheel 512,384,2\nwait 2000\npng wheel1.png\npan 30,0\ndrag-edge 120,384,0.5\nwait 1000\npng edge.png\npause\n' |
    "$solcli" --root "$gamedata" --gui --script - --png "$out/paused.png" 'data\Level\Spider\Spider_2.def' 13 > camera.txt)
for picture in wheel0 wheel1 edge paused; do is_png "$out/$picture.png" 1024 768 20000; done
cmp -s "$out/wheel0.png" "$out/wheel1.png" && { echo "the wheel did not zoom"; exit 1; }
cmp -s "$out/wheel1.png" "$out/edge.png" && { echo "pan and edge drag did not move the view"; exit 1; }
[ "$(wc -c < "$out/paused.png")" -ne "$(wc -c < "$out/edge.png")" ] || { echo "pause changed nothing"; exit 1; }
if printf 'wheel 1,2\n' | "$solcli" --root "$gamedata" --size 320x240 --gui --script - --png "$out/bad.png" \
    'data\Level\Klondike\Klondike_1.def' 7 > /dev/null 2> "$out/error.txt"; then
    echo "a wheel line without steps is accepted"
    exit 1
fi
grep -q 'line 1: wheel needs X,Y,STEPS' "$out/error.txt" || { echo "no message for a wrong wheel line"; exit 1; }

# A script's pictures: relative names from the folder solcli starts in.
rm -f "$out/before.png" "$out/flying.png"
(cd "$out" && printf 'png before.png\nfly WIN_ARC\nwait 1000\npng flying.png\n' |
    "$solcli" --root "$gamedata" --size 320x240 --script - 'data\Level\Klondike\Klondike_1.def' 7 > fly.txt)
grep -q '^fly WIN_ARC [0-9.]* s$' "$out/fly.txt" || { echo "the flight time is not reported"; exit 1; }
is_png "$out/before.png" 320 240 5000
is_png "$out/flying.png" 320 240 5000
cmp -s "$out/before.png" "$out/flying.png" && { echo "the cards did not move"; exit 1; }

if printf 'fly NO_SUCH_FLIGHT\n' | "$solcli" --root "$gamedata" --script - 'data\Level\Klondike\Klondike_1.def' 7 \
    > /dev/null 2> "$out/error.txt"; then
    echo "an unknown flight is accepted"
    exit 1
fi
grep -q 'no fly spline named NO_SUCH_FLIGHT' "$out/error.txt" || { echo "no message for an unknown flight"; exit 1; }
echo ok
