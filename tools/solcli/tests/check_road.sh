#!/bin/sh
# Runs the Klondike road script through solcli and checks what it printed.
set -eu
# The road plays its cues, but solcli never opens a sound device: on OpenAL's
# wave writer no file appears.
conf="$(mktemp)"
wave="$conf.wav"
printf '[wave]\nfile = %s\n' "$wave" > "$conf"
out="$(ALSOFT_DRIVERS=wave ALSOFT_CONF="$conf" "$1" --root "$2" --script "$3" 'data\Level\Klondike\Klondike_1.def' 1)"
rm -f "$conf"
test ! -e "$wave"
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q '^T5: \[4c\] \[Jh\] \[Kc\] \[Kd\] 8h 7c$'
printf '%s\n' "$out" | grep -q '^undo -1$'
printf '%s\n' "$out" | grep -q '^redo 1$'
printf '%s\n' "$out" | grep -q '^F1: Ac$'
printf '%s\n' "$out" | grep -q '^T3: \[Qs\] 3d$'
