#!/usr/bin/env bash
# Installs what is missing, builds the release build of the game and of the
# tools the README shows (build/release) and runs the game on gamedata/.
# Every stage says what it does before it starts; a start with nothing to
# install, configure or build goes straight through to the game.
set -euo pipefail
# The checks of a start with nothing to do cost no process but the two
# that do them (scripts/deps.sh and ninja).
root="${BASH_SOURCE[0]%/*}"
[[ $root == "${BASH_SOURCE[0]}" ]] && root=.
cd "$root"
root="$PWD"
build="$root/build/release"
stage() { printf 'run.sh: %s\n' "$*"; }

stage "checking the packages of scripts/deps.txt"
"$root/scripts/deps.sh"

# Once configured, the build itself runs CMake again when a CMakeLists.txt
# changed.
if [[ ! -f "$build/build.ninja" ]]; then
    stage "configuring the release build in build/release"
    mkdir -p "$build"
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOL_TESTS=OFF -DSOL_BENCH=OFF \
        "${launcher[@]}" >"$build/configure.log" 2>&1; then
        cat "$build/configure.log" >&2
        stage "configuring failed (its output is above and in build/release/configure.log)" >&2
        exit 1
    fi
fi

stage "building the game and its tools"
(cd "$build" && exec ninja ${CMAKE_BUILD_PARALLEL_LEVEL:+-j "$CMAKE_BUILD_PARALLEL_LEVEL"} game_and_tools)

stage "starting the game"
cd "$root/gamedata"
exec "$build/src/solitaire" "$@"
