#!/bin/sh
# Plants one break of the card table's layers at a time into a copy of the
# source tree and expects layering_check to fail naming it: a model file
# including a rules header, a rules file including the sound system, a
# definition file including a table header, and a header of a higher layer
# included with angle brackets. The tree itself passes (the other test).
#
#   planted_breaks.sh <layering_check> <project folder>
set -eu
check=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# plant <file below src> <include line> <what the report must say>
plant() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/tests"
    cp -R "$root/src" "$work/tree/src"
    cp "$root/tests/CMakeLists.txt" "$work/tree/tests/"
    printf '%s\n' "$2" >>"$work/tree/src/$1"
    if report=$("$check" "$work/tree"); then
        echo "not found: $2 in $1"
        exit 1
    fi
    if ! printf '%s\n' "$report" | grep -F "src/$1:" | grep -F "$3" >/dev/null; then
        echo "$report"
        echo "not reported as expected: $2 in $1"
        exit 1
    fi
    echo "found: $2 in $1"
}

plant game/cardtable/model/Karte.cpp '#include "game/cardtable/rules/MoveLegality.h"' \
    'of sol_game_cardrules, which sol_game_cardmodel does not link'
plant game/cardtable/rules/PossibleMoves.cpp '#include "engine/sound/OALSound.h"' \
    'of sol_engine_sound, which sol_game_cardrules does not link'
plant game/cardtable/definition/PileDefinition.cpp '#include "game/cardtable/table/Kartenmanager.h"' \
    'of sol_game_cardtable, which sol_game_carddef does not link'
plant game/cardtable/table/Consequences.cpp '#include <game/cardtable/input/TableInput.h>' \
    'of sol_game_cardinput, which sol_game_cardtable does not link'
