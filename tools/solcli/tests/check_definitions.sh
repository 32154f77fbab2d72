#!/bin/sh
# solcli --check: a shipped definition is clean, and a copy of Klondike
# with three faults (a keyword that is none, a count with other text after
# it, a tag without its '>') gives exactly those three warnings and exit 1.
# (The walk of the whole shipped data folder is the same check run by the
# test EveryShippedDataFileLoadsWithoutAWarning; the walk's own way through
# solcli is tried below on a small folder.)
set -eu
solcli="$1"
gamedata="$2"

# A clean file: nothing printed, exit 0.
status=0
out=$(cd "$gamedata" && "$solcli" --check 'data\Level\Klondike\Klondike_1.def') || status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
    printf '%s\n' "$out"
    echo "a shipped definition is not clean (exit $status)"
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/Level/Klondike"
cp "$gamedata/data/Level/Vorlagen.def" "$work/data/Level/"
iconv -f UTF-16LE -t UTF-8 "$gamedata/data/Level/Klondike/Klondike_1.def" |
    sed -e 's/<SPIEL NAME="KLONDIKE_1"/<SPIEL NAME="KLONDIKE_1" ANZAHL_KARTEN="5x2"/' \
        -e 's/<STAPEL NAME="T3" /<STAPEL NAME="T3" ACCEPT_KARTEN_WERT="VORHERIG_MINUS" /' |
    awk '/<STAPEL NAME="T5"/ { t5 = 1 } t5 && /<\/STAPEL>/ { sub(/<\/STAPEL>/, "</STAPEL"); t5 = 0 } { print }' |
    iconv -f UTF-8 -t UTF-16LE >"$work/data/Level/Klondike/Klondike_1.def"

status=0
out=$(cd "$work" && "$solcli" --check 'data\Level\Klondike\Klondike_1.def') || status=$?
printf '%s\n' "$out"
expected='data\Level\Klondike\Klondike_1.def:53: SPIEL[KLONDIKE_1]/STAPEL[T5]: the tag "</STAPEL" has no '"'>'"': the tag on line 54 is read as part of it
data\Level\Klondike\Klondike_1.def:39: SPIEL[KLONDIKE_1]/STAPEL[T3]: ACCEPT_KARTEN_WERT: "VORHERIG_MINUS" is no keyword; read as NICHTS
data\Level\Klondike\Klondike_1.def:1: SPIEL[KLONDIKE_1]: ANZAHL_KARTEN: "5x2" is not a whole number; read as 5'
[ "$status" -eq 1 ] || { echo "exit $status, not 1"; exit 1; }
[ "$out" = "$expected" ] || { echo "not the three warnings expected"; exit 1; }

# A value whose closing quote is left out is named at its own line and
# alone makes the exit code 1.
iconv -f UTF-16LE -t UTF-8 "$gamedata/data/Level/Klondike/Klondike_1.def" |
    sed -e 's/<STAPEL NAME="T3" /<STAPEL NAME="T3 /' |
    iconv -f UTF-8 -t UTF-16LE >"$work/data/Level/Klondike/Klondike_1.def"
status=0
out=$(cd "$work" && "$solcli" --check 'data\Level\Klondike\Klondike_1.def') || status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] || { echo "a missing quote: exit $status, not 1"; exit 1; }
case "$out" in
'data\Level\Klondike\Klondike_1.def:39: '*) ;;
*) echo "a missing quote is not named at its line"; exit 1 ;;
esac

# A GUI file is read by the GUI system: a window TYPE that is none and a
# misspelt attribute are named with file and line and make the exit code 1.
mkdir -p "$work/screens/data/GUI"
printf '<GUI>\n<WINDOW NAME="A" TYPE="LABLE"/>\n<WINDOW NAME="B" VISIBEL="1"/>\n</GUI>\n' \
    >"$work/screens/data/GUI/slips.gui"
status=0
out=$(cd "$work/screens" && "$solcli" --check 'data\GUI\slips.gui') || status=$?
printf '%s\n' "$out"
expected='data\GUI\slips.gui:2: GUI/WINDOW[A]: TYPE "LABLE" is no window kind; a plain window
data\GUI\slips.gui:3: GUI/WINDOW[B]: unknown attribute VISIBEL'
[ "$status" -eq 1 ] || { echo "a GUI file with slips: exit $status, not 1"; exit 1; }
[ "$out" = "$expected" ] || { echo "not the two warnings of the GUI file"; exit 1; }

# Every picture a GUI file names is decoded by the check, drawn or not: one
# that keeps its header and loses the rest is named at its texture's line.
head -c 100 "$gamedata/data/GUI/Demo/stripes.png" >"$work/screens/data/GUI/damaged.png"
printf '<TEXTURES>\n<TEXTUR2D NAME="D">\n<FILE FILENAME="data\\GUI\\damaged.png"/>\n</TEXTUR2D>\n</TEXTURES>\n' \
    >"$work/screens/data/GUI/damaged.tex"
printf '<GUI>\n<TEXTURE_2DFILES>\n<TEXTURE_2D_FILE FILENAME="data\\GUI\\damaged.tex"/>\n</TEXTURE_2DFILES>\n</GUI>\n' \
    >"$work/screens/data/GUI/damaged.gui"
status=0
out=$(cd "$work/screens" && "$solcli" --check 'data\GUI\damaged.gui') || status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] || { echo "a damaged picture: exit $status, not 1"; exit 1; }
case "$out" in
'data\GUI\damaged.tex:3: '*'no texture can be made of the picture "data\GUI\damaged.png"'*) ;;
*) echo "a damaged picture is not named at its texture's line"; exit 1 ;;
esac

# The styles file is checked with them: a misspelt key in a scratch copy is
# named by file, line and element, and alone makes the exit code 1.
printf '\357\273\277<STYLES ACTUAL_STYLE="S">\n<STYLE NAME="S">\n\t<STAPEL VERSCHIEBUNGG="0.25"/>\n</STYLE>\n</STYLES>\n' |
    iconv -f UTF-8 -t UTF-16LE >"$work/data/Styles.sty"
cp "$gamedata/data/Level/Klondike/Klondike_1.def" "$work/data/Level/Klondike/"
status=0
out=$(cd "$work" && "$solcli" --check 'data\Level\Klondike\Klondike_1.def') || status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] || { echo "a misspelt styles file: exit $status, not 1"; exit 1; }
[ "$out" = 'data\Styles.sty:3: STYLES/STYLE[S]/STAPEL: unknown attribute VERSCHIEBUNGG' ] ||
    { echo "not the one warning of the styles file"; exit 1; }

# The walk of a data folder: a background file with a misspelt key and a
# file of a kind nothing reads are named, each once; the log folder is left
# alone.
mkdir -p "$work/walk/data/Backgrounds" "$work/walk/logs"
cp "$gamedata/data/Backgrounds/Gruen_1.dds" "$gamedata/data/Backgrounds/Gruen_2.dds" "$work/walk/data/Backgrounds/"
iconv -f UTF-16LE -t UTF-8 "$gamedata/data/Backgrounds/Gruen.bg" |
    sed 's/<TEXTUR2D NAME="BACKGROUND_2">/<TEXTUR2D NAME="BACKGROUND_2" MIPLEVELS="1">/' |
    iconv -f UTF-8 -t UTF-16LE >"$work/walk/data/Backgrounds/Slip.bg"
echo notes >"$work/walk/data/notes.txt"
echo "<not a data file" >"$work/walk/logs/solitaire.log"
status=0
out=$(cd "$work/walk" && "$solcli" --check 2>/dev/null) || status=$?
printf '%s\n' "$out"
expected='data\Backgrounds\Slip.bg:6: BACKGROUND[GRUEN]/TEXTUR2D[BACKGROUND_2]: unknown attribute MIPLEVELS
data\notes.txt: no check for this kind of file'
[ "$status" -eq 1 ] || { echo "a walk with slips: exit $status, not 1"; exit 1; }
[ "$out" = "$expected" ] || { echo "not the two lines of the walk"; exit 1; }
