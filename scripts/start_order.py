#!/usr/bin/env python3
"""Writes src/solitaire.order: the game's functions that run from its launch
until its first screen stands, as the sections the release link lays out
first (gold's --section-ordering-file), so that the code the start runs lies
together and the pages the system maps around it hold little else.

    scripts/start_order.py --display :N [--build DIR]

Runs the release game (DIR/src/solitaire, default build/release, built with
the release flags) under valgrind's callgrind from gamedata/ as a new user on
the X display :N until its log marks the first screen that stood (for a new
user the one the start menu leads to, after the menu's music fade and blend:
what the start menu's figures are taken over), then lists every function of
the program that any of its threads ran. The list is sorted by
name, so a new run changes only what the start's code changed. Run it again
after the start's code changed much: the linker skips a name that no longer
exists and lays a new function out after the listed ones, so a stale list
costs memory, never correctness.
"""
import argparse
import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STANDS = b'screen stands'


def run_start(binary, display, scratch):
    """Runs the game under callgrind until its first screen stands; the output files' paths."""
    gamedata = os.path.join(ROOT, 'gamedata')
    logs = os.path.join(gamedata, 'logs')
    made_logs = not os.path.isdir(logs)
    os.makedirs(logs, exist_ok=True)
    log = os.path.join(logs, 'logfile.log')
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=os.path.join(scratch, 'user'))
    os.makedirs(env['XDG_DATA_HOME'])
    game = subprocess.Popen(['valgrind', '--tool=callgrind', '--separate-threads=yes',
                             '--callgrind-out-file=' + os.path.join(scratch, 'cg.%p'), binary],
                            cwd=gamedata, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(6000):
            if game.poll() is not None:
                break
            if os.path.exists(log) and STANDS in open(log, 'rb').read():
                break
            time.sleep(0.1)
        else:
            sys.exit('start_order.py: no screen stood within ten minutes')
        if game.poll() is not None:
            sys.exit('start_order.py: the game ended before a screen stood')
        game.send_signal(signal.SIGTERM)
        game.wait(timeout=120)
    finally:
        if game.poll() is None:
            game.kill()
        if os.path.exists(log):
            os.remove(log)
        if made_logs:
            os.rmdir(logs)
    return [path for path in glob.glob(os.path.join(scratch, 'cg.*')) if re.search(r'-\d+$', path)]


def functions_run(outputs, binary):
    """The names (as callgrind writes them) of the program's functions in the outputs."""
    names = set()
    for path in outputs:
        objects = {}
        current = callee = None
        with open(path, errors='replace') as output:
            for line in output:
                entry = re.match(r'(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$', line.rstrip('\n'))
                if not entry:
                    continue
                kind, number, name = entry.groups()
                if kind in ('ob', 'cob'):
                    if name:
                        objects[number] = name
                    if kind == 'ob':
                        current = objects.get(number)
                    else:
                        callee = objects.get(number)
                    continue
                owner = current if kind == 'fn' else (callee or current)
                if kind == 'cfn':
                    callee = None
                if name and owner == binary:
                    # A recursion's deeper levels are named "f'2".
                    names.add(re.sub(r"'\d+$", '', name))
    return names


def object_sections(build):
    """The names of the code sections in the game's objects (its libraries and main's object)."""
    archives = glob.glob(os.path.join(build, 'src', '*.a'))
    archives += glob.glob(os.path.join(build, 'src', 'CMakeFiles', 'solitaire.dir', '*.o'))
    listing = subprocess.check_output(['readelf', '-SW'] + archives, text=True, stderr=subprocess.DEVNULL)
    return set(re.findall(r'\] (\.text\.\S+)', listing))


def sections_of(names, binary, present):
    """The sections of those functions that the objects hold: GCC puts a
    function in .text.<symbol>, or in .text.startup.<symbol> when it runs only
    while the program starts (static constructors, main and what only they
    call)."""
    mangled = subprocess.check_output(['nm', '--defined-only', binary], text=True).splitlines()
    readable = subprocess.check_output(['nm', '-C', '--defined-only', binary], text=True).splitlines()
    symbols = {}
    for raw, shown in zip(mangled, readable):
        raw_fields, shown_fields = raw.split(' ', 2), shown.split(' ', 2)
        if len(raw_fields) == 3 and raw_fields[1] in 'tTwW':
            symbols.setdefault(shown_fields[2], set()).add(raw_fields[2])
    sections = set()
    for name in names:
        for symbol in symbols.get(name, ()):
            for section in ('.text.' + symbol, '.text.startup.' + symbol, '.text.hot.' + symbol):
                if section in present:
                    sections.add(section)
    return sorted(sections)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--display', required=True, help='the X display to run the game on (:N)')
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    args = parser.parse_args()
    binary = os.path.realpath(os.path.join(args.build, 'src', 'solitaire'))
    if not os.path.isfile(binary):
        sys.exit('start_order.py: no game at ' + binary + ' (build the release first)')
    with tempfile.TemporaryDirectory() as scratch:
        names = functions_run(run_start(binary, args.display, scratch), binary)
    sections = sections_of(names, binary, object_sections(args.build))
    if not sections:
        sys.exit('start_order.py: no function of the game was seen running')
    with open(os.path.join(ROOT, 'src', 'solitaire.order'), 'w') as order:
        order.writelines(section + '\n' for section in sections)
    print('start_order.py: %d functions run, %d sections in src/solitaire.order' % (len(names), len(sections)))


if __name__ == '__main__':
    main()
