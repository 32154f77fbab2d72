#!/bin/sh
# solcli --story: the shipped story for a new player (the intro first, each
# chapter's part once its chapter is finished), every part played to its end
# by timers and clicks and granting its unlock names, a picture per step, and
# what it refuses (no part due, an unknown part, a script line it does not
# know) with exit 1.
set -eu
solcli="$1"
gamedata="$2"
pictures="$3"
mkdir -p "$pictures"
script="$pictures/story_script.txt"
# Long enough for every shipped part: its first step's timer, then clicks.
printf 'wait 1\nwait 4.5\nclick 0.5,0.5\nwait 1\nclick 0.5,0.5\nwait 1\nclick 0.5,0.5\nwait 1\nclick 0.5,0.5\n' > "$script"

expect() { printf '%s\n' "$1" | grep -q "$2" || { printf '%s\n' "$1"; echo "missing: $2"; exit 1; }; }

rm -f "$pictures"/intro_*.png
out=$("$solcli" --root "$gamedata" --story --script "$script" --step-pngs "$pictures/intro" 2>/dev/null)
expect "$out" '^part STORY_INTRO, step 0$'
expect "$out" '^ended; unlocked: STORY_INTRO GOD0 BUILDING_00$'
for step in 0 1 2 3; do
    [ -s "$pictures/intro_$step.png" ] || { echo "no picture of step $step"; exit 1; }
done

# Chapter n's part waits for its chapter; then it plays and grants its names.
status=0
"$solcli" --root "$gamedata" --story --profile STORY_INTRO,GOD0 2>"$pictures/story_err.txt" >/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "exit $status with no part due"; exit 1; }
grep -q 'no story part is due' "$pictures/story_err.txt" || { cat "$pictures/story_err.txt"; exit 1; }
held=STORY_INTRO,GOD0
for n in 0 1 2 3; do
    out=$("$solcli" --root "$gamedata" --story --profile "$held,KAPITEL_${n}_FINISHED" --script "$script" 2>/dev/null)
    expect "$out" "^part STORY_KAPITEL_$n, step 0$"
    expect "$out" "^ended; unlocked: .*STORY_KAPITEL_$n"
    held="$held,KAPITEL_${n}_FINISHED,STORY_KAPITEL_$n"
done
expect "$out" 'FIREWORKS'

# The picture's corner holds no skip element of its own (the story screen's
# Skip button ends a part): a click there plays on.
out=$("$solcli" --root "$gamedata" --story STORY_INTRO --script - 2>/dev/null <<'END'
wait 0.5
click 0.96,0.12
END
)
expect "$out" '^still playing at step'

for bad in 'STORY_NONE' 'STORY_INTRO --script -'; do
    status=0
    # shellcheck disable=SC2086
    echo 'jump 1' | "$solcli" --root "$gamedata" --story $bad 2>"$pictures/story_err.txt" >/dev/null || status=$?
    [ "$status" -eq 1 ] || { echo "exit $status for $bad"; exit 1; }
done
grep -q 'unknown command "jump 1"' "$pictures/story_err.txt" || { cat "$pictures/story_err.txt"; exit 1; }
