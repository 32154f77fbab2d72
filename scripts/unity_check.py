#!/usr/bin/env python3
"""Compiles each batched target's sources as one unit, to find the names two
of its files would both define in one batch of ./test.sh's build.

./test.sh compiles the libraries, the tools and each test program in batches
(SOL_UNITY_BATCH): a batch includes its files one after another, so a
file-level helper (a static function, a constant, a type in an anonymous
namespace) that another file of the same target also defines, or a
`using namespace` of one file that makes a neighbour's call ambiguous, breaks
that build only, and only when the two files fall into one batch. Which files
meet moves whenever a file is added or removed. Here every target is one
batch (configured in a folder of its own, nothing built) and each batch is
only parsed (-fsyntax-only), so every pair that could ever meet is tried at
once, in a fraction of what building them costs.

    scripts/unity_check.py [--build DIR] [--jobs N] [TARGET...]

--build: the scratch build folder (default build/unity-check); --jobs: the
compilers run at once (default 2); TARGETs: only these (default all).
Prints each target with ok or FAIL and a failing target's errors; exit
code 1 when one fails, 2 for wrong arguments.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def configure(build):
    """test.sh's configuration, with each target's sources in one batch."""
    command = ['cmake', '-S', ROOT, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Debug',
               '-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1', '-DSOL_SANITIZE=ON', '-DSOL_BENCH=OFF',
               '-DSOL_UNITY_BATCH=1000000', '-DSOL_UNITY_LIBRARIES=ON', '-DSOL_EVERY_TOOL=OFF',
               '-DSOL_TEST_OPTIMIZE=-O0']
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f'unity_check: cmake failed:\n{done.stderr}')


def units(build, wanted):
    """(target, command, folder) of every batch, from the compile commands."""
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as file:
        entries = json.load(file)
    found = []
    for entry in entries:
        match = re.search(r'CMakeFiles/([^/]+)\.dir/Unity/unity_\d+_cxx\.cxx$', entry['file'])
        if not match or (wanted and match.group(1) not in wanted):
            continue
        words = shlex.split(entry['command'])
        at = words.index('-o')
        del words[at:at + 2]
        found.append((match.group(1), words + ['-fsyntax-only', '-fmax-errors=20'], entry['directory']))
    return sorted(found)


def parse(unit):
    target, command, folder = unit
    done = subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return target, done.returncode, done.stderr


def main():
    parser = argparse.ArgumentParser(description='Parses each batched target as one unit.')
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'unity-check'))
    parser.add_argument('--jobs', type=int, default=2)
    parser.add_argument('targets', nargs='*')
    args = parser.parse_args()
    configure(args.build)
    found = units(args.build, set(args.targets))
    missing = set(args.targets) - {target for target, _, _ in found}
    if missing:
        sys.exit(f'unity_check: not batched: {" ".join(sorted(missing))}')
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        for target, code, errors in pool.map(parse, found):
            print(f'{target}: {"ok" if code == 0 else "FAIL"}', flush=True)
            if code != 0:
                failed += 1
                for line in errors.splitlines():
                    if 'error:' in line:
                        print('    ' + line.replace(ROOT + '/', ''))
    print(f'unity_check: {len(found)} targets, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
