#!/bin/sh
# Records a won game of Golf as actions with solcli and replays the record.
set -eu
definition='data\Level\Golf\Golf.def'
moves="$("$1" --root "$2" --move-script "$definition" 132)"
printf '%s\n' "$moves" | head -4
printf '%s\n' "$moves" | grep -q '^# won after [0-9]* actions, status 1'
printf '%s\n' "$moves" | grep -q '^play move '
out="$(printf '%s\nprint\n' "$moves" | "$1" --root "$2" --script - "$definition" 132)"
printf '%s\n' "$out" | tail -2
printf '%s\n' "$out" | grep -q '^score [0-9.]* status 1 '
printf '%s\n' "$out" | tail -1 | grep -q '^won after [0-9]* moves, score [0-9.]*$'
# A script that stops early ends open; the exit code does not tell.
printf 'play move 7d T6 -> ABLAGE on 6s\n' | "$1" --root "$2" --script - "$definition" 132 | tail -1 | grep -q '^open after'
