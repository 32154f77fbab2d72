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
