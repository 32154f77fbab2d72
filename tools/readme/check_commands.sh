#!/usr/bin/env bash
# Runs every tool command of a README's code blocks with --help, as written,
# so that a tool moved, renamed or given other options fails here first.
#
#   tools/readme/check_commands.sh README SOURCE_DIR BUILD_DIR [TARGET...]
#
# Code blocks are the lines indented by four or more blanks after a blank
# line (and the lines that follow them so indented), and fenced ``` blocks.
# A command of such a line (each part of a pipeline on its own, after any
# VAR=value words) is a tool command when it starts with build/ or tools/.
# Commands run from SOURCE_DIR, the top folder, as the README says, with
# the README's build/release replaced by BUILD_DIR (the build under test):
# ./run.sh builds build/release, so a command naming another build folder
# fails. Each runs with --help appended: every tool prints its usage and
# exits 0 for --help, after checking the other arguments, so the command
# costs nothing yet a wrong option fails. The programs of build/release
# must be among the TARGETs (what ./run.sh builds). Exit 1 when any
# command fails, or when the README shows none.
set -uo pipefail
readme="$1"
source_dir="$2"
build_dir="$(realpath "$3")"
shift 3
targets=" ${*//;/ } "

code_lines() {
    local fenced=0 block=0 blank=1 line
    while IFS= read -r line || [[ -n $line ]]; do
        if [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
            fenced=$((1 - fenced))
            continue
        fi
        if [[ $fenced == 1 ]]; then
            printf '%s\n' "$line"
        elif [[ $line =~ ^(\ {4,}|$'\t') && ($block == 1 || $blank == 1) ]]; then
            block=1
            printf '%s\n' "$line"
        elif [[ -n ${line//[[:space:]]/} ]]; then
            block=0
        fi
        [[ -z ${line//[[:space:]]/} ]] && blank=1 || blank=0
    done <"$readme"
}

failures=0
commands=0
while IFS= read -r line; do
    line="${line#"${line%%[![:space:]]*}"}"
    # Each part of a pipeline on its own.
    while IFS= read -r part; do
        part="${part#"${part%%[![:space:]]*}"}"
        part="${part%% # *}"
        while [[ $part =~ ^[A-Za-z_][A-Za-z_0-9]*=[^[:space:]]*[[:space:]]+(.*)$ ]]; do
            part="${BASH_REMATCH[1]}"
        done
        [[ $part == build/* || $part == tools/* ]] || continue
        commands=$((commands + 1))
        program="${part%%[[:space:]]*}"
        if [[ $program != build/release/* && $program != tools/* ]]; then
            echo "README: $part"
            echo "  names $program; the README's commands use build/release, which ./run.sh builds"
            failures=$((failures + 1))
            continue
        fi
        if [[ $program == build/release/* && $targets != *" $(basename "$program") "* ]]; then
            echo "README: $part"
            echo "  $(basename "$program") is not among what ./run.sh builds (the target game_and_tools:$targets)"
            failures=$((failures + 1))
            continue
        fi
        command="${part//build\/release\//$build_dir/} --help"
        if ! output="$(cd "$source_dir" && bash -c "$command" </dev/null 2>&1)"; then
            echo "README: $part"
            echo "  fails with --help (a tool prints its usage and exits 0 for --help after checking the rest):"
            printf '%s\n' "$output" | head -n 5 | sed 's/^/    /'
            failures=$((failures + 1))
        fi
    done < <(printf '%s\n' "$line" | sed 's/ | /\n/g')
done < <(code_lines)

if [[ $commands == 0 ]]; then
    echo "README: no tool command in the code blocks of $readme"
    exit 1
fi
echo "$commands tool commands of $readme, $failures failed"
[[ $failures == 0 ]]
