#!/usr/bin/env bash
# check_commands.sh on READMEs of one command each: a command that runs
# passes; one naming another build folder than build/release, a program
# ./run.sh does not build, a tool that is not there or an option the tool
# does not have fails, naming the command.
#   check_finds_faults.sh CHECK_DIR SOURCE_DIR BUILD_DIR TARGETS
set -uo pipefail
check="$1/check_commands.sh"
source_dir="$2"
build_dir="$3"
targets="$4"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0

# expect PASS|FAIL COMMAND: the README holding only COMMAND in a code block.
expect() {
    local want="$1" command="$2" output result
    printf '# A README\n\nRun it so:\n\n    %s\n\nThat is all.\n' "$command" >"$scratch/README.md"
    output="$(bash "$check" "$scratch/README.md" "$source_dir" "$build_dir" "$targets" 2>&1)"
    result=$?
    if [[ $want == PASS && $result != 0 ]] || [[ $want == FAIL && ($result == 0 || $output != *"README: $command"*) ]]; then
        echo "expected $want for: $command"
        printf '%s\n' "$output" | sed 's/^/  /'
        status=1
    fi
}

expect PASS "build/release/tools/cueplay/cueplay gamedata MOVE@0 --max 1"
expect PASS "printf 'print\n' | build/release/tools/solcli/solcli --root gamedata --script - 'data\Level\Klondike\Klondike_1.def' 7"
expect FAIL "build/asan/tools/cueplay/cueplay gamedata MOVE@0"
expect FAIL "build/release/tests/test_signals --gtest_brief=1"
expect FAIL "build/release/tools/cueplay/cueplay_renamed gamedata MOVE@0"
expect FAIL "build/release/tools/cueplay/cueplay gamedata MOVE@0 --maximum 1"
expect FAIL "build/release/tools/guiview/guiview --gui 'data\GUI\Demo\demo.gui' --picture /tmp/demo.png"
# No tool command at all is a fault of its own.
printf '# A README\n\n    ./run.sh\n' >"$scratch/README.md"
if bash "$check" "$scratch/README.md" "$source_dir" "$build_dir" "$targets" >/dev/null 2>&1; then
    echo "expected a README without tool commands to fail"
    status=1
fi
exit $status
