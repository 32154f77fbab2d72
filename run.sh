#!/usr/bin/env bash
# Installs what is missing, builds the release build and runs the game on gamedata/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOL_TESTS=OFF -DSOL_BENCH=OFF >/dev/null
cmake --build "$build" --target solitaire
cd "$root/gamedata"
exec "$build/src/solitaire" "$@"
