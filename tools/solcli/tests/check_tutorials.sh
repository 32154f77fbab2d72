#!/bin/sh
# solcli --tutorial and --exttutorial over the dealt table in the GUI screen:
# Klondike's pile tutorial pages on with the next button, one page per kind
# of pile, and closes after the last; the lesson, played through the
# table's mouse as a new player plays it, refuses the help button while it
# runs, shows the hint after a wrong move and ends with nothing restricted;
# unknown names and a tutorial without the screen are errors.
set -eu
solcli="$1"
gamedata="$2"
pictures="$3"
mkdir -p "$pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/piles.txt" <<'SCRIPT'
tutorial
click T_WEITER
wait 600
tutorial
click T_WEITER
wait 600
tutorial
click T_WEITER
wait 600
tutorial
SCRIPT
printf 'png %s/klondike_piles_4.png\nclick T_WEITER\nwait 600\ntutorial\n' "$pictures" >>"$work/piles.txt"
out=$(cd "$gamedata" && "$solcli" 'data\Level\Klondike\Klondike_1.def' 7 --gui --tutorial KLONDIKE_1_START \
    --script "$work/piles.txt" --png "$pictures/klondike_piles_end.png" 2>/dev/null | grep -e '^strip' -e '^no strip')
expected='strip KLONDIKE_1_START page 1
strip KLONDIKE_1_START page 2
strip KLONDIKE_1_START page 3
strip KLONDIKE_1_START page 4
no strip shown'
[ "$out" = "$expected" ] || { printf '%s\n' "$out"; echo "the pile tutorial does not page through"; exit 1; }
[ -s "$pictures/klondike_piles_4.png" ] || { echo "no picture of the last page"; exit 1; }

# The lesson as a new player plays it, following the arrows (points are
# the table's: a card's position is its middle).
cat >"$work/lesson.txt" <<'SCRIPT'
wait 1000
tutorial
click I_Help
click T_WEITER
# the black six, double-clicked, goes onto the red seven
press 262 280
release 262 280
dblclick 262 280
release 262 280
wait 1000
tutorial
SCRIPT
printf 'png %s/lesson_2.png\n' "$pictures" >>"$work/lesson.txt"
cat >>"$work/lesson.txt" <<'SCRIPT'
click T_WEITER
# the six alone fits nowhere
press 131 280
release 131 280
dblclick 131 280
release 131 280
wait 1000
tutorial
click T_WEITER
# the seven takes the six along onto the eight
press 131 150
release 131 150
dblclick 131 150
release 131 150
wait 1000
tutorial
click T_WEITER
# the card left face down is turned
press 131 190
release 131 190
wait 1000
tutorial
click T_WEITER
# the ace goes to a foundation
press 131 190
release 131 190
dblclick 131 190
release 131 190
wait 1000
tutorial
click T_WEITER
# the stock
press 0 0
release 0 0
wait 1000
tutorial
click T_WEITER
wait 1000
tutorial
click I_Help
SCRIPT
status=0
out=$(cd "$gamedata" && "$solcli" 'data\Level\Lernen\Klondike_Lernen.def' 1 --gui --exttutorial LERNEN_KLONDIKE \
    --script "$work/lesson.txt" --png "$pictures/lesson_end.png" 2>"$work/lesson.err") || status=$?
out=$(printf '%s\n' "$out" | grep -e '^tutorial' -e '^click')
expected='tutorial LERNEN_KLONDIKE page ZIEHEN cards 1 piles 1
click I_Help: refused
click T_WEITER
tutorial LERNEN_KLONDIKE page FOLGE cards 2 piles 1
click T_WEITER
tutorial LERNEN_KLONDIKE page FOLGE_HINWEIS cards 2 piles 1
click T_WEITER
tutorial LERNEN_KLONDIKE page AUFDECKEN cards 1 piles 1
click T_WEITER
tutorial LERNEN_KLONDIKE page BASIS cards 1 piles 1
click T_WEITER
tutorial LERNEN_KLONDIKE page VORRAT cards 1 piles 1
click T_WEITER
tutorial LERNEN_KLONDIKE page FREI cards 0 piles 0
click T_WEITER
tutorial LERNEN_KLONDIKE ended cards 0 piles 0'
[ "$out" = "$expected" ] || { printf '%s\n' "$out"; echo "the lesson does not follow the player"; exit 1; }
# Once it has ended no button is refused: the help button is clicked, and
# this screen has none.
[ "$status" -eq 1 ] && grep -q 'no window "I_Help" to click' "$work/lesson.err" ||
    { cat "$work/lesson.err"; echo "the ended lesson still refuses the help button"; exit 1; }

# Errors: a name without a tutorial, and a tutorial without the screen.
for args in "--gui --tutorial NO_SUCH_TUTORIAL --png $work/x.png" "--gui --exttutorial NO_SUCH_LESSON --png $work/x.png" \
    "--tutorial KLONDIKE_1_START"; do
    status=0
    # shellcheck disable=SC2086 # the options are words
    (cd "$gamedata" && "$solcli" 'data\Level\Klondike\Klondike_1.def' 7 $args >/dev/null 2>&1) || status=$?
    [ "$status" -eq 1 ] || { echo "$args: exit $status, not 1"; exit 1; }
done
