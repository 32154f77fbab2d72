#!/usr/bin/env bash
# The program's own figures: time from launch to the first picture, resident
# memory once the screen has settled and idle processor time, each as the
# minimum and median of N runs, beside the same figures of glfloor (the
# smallest SDL2 + OpenGL 3.3 program, clearing to a colour and presenting
# once), so the driver's own floor shows and our cost is the difference.
#
#   tools/measure/measure.sh [--runs N] [--xvfb | --display :N] [--build DIR]
#                            [--game PROGRAM] [--quiet MS] [--idle MS] [--peer]
#                            [--play] [--spider] [--loop MINUTES]
#                            [-- GAME ARGS...]
#
# --xvfb starts an Xvfb of its own (1280 x 1024, black root, no GPU: Mesa's
# llvmpipe); otherwise the display of $DISPLAY (or --display) is used. The
# release build (default build/release, configured when missing) is built
# first and run from gamedata/ (--game runs another build of the game
# there, to compare with an older one), each run as a new user (an empty
# XDG_DATA_HOME, so no config.cfg: the game starts full screen at 1024 x 768).
# The first picture is found by polling the middle row of the window's pixels
# (XGetImage) from just before the launch; the program's own start-up log
# line (gamedata/logs/logfile.log; the folder is created for the runs when
# missing) gives its first present beside it, counted from the program's own
# start (a reading before main), so it leaves out the exec and the loading
# of the program's libraries that the polled time includes. The log's second
# line marks the start menu ready for input (its first picture after loading
# presented, input polled) with each loading step before it, and its
# memory line the program's own counters there (the textures' processor
# copies, the device textures and the decoded sounds). The resident memory
# is also split by owner from the process's smaps (MemoryOwners.h: heap,
# anonymous, Mesa and LLVM, the program, shared images, other libraries and
# files), for each program measured. Our idle time is
# taken from the log's "screen stands" line on (the first screen that stood
# a second with no menu waiting to leave by itself: for a new user the
# screen the start menu leads to, after the start menu's music fade and
# its blend), not while the start menu still moves. Each run's
# figures go to stderr; the table to stdout.
#
# --peer measures AisleRiot (the program sol of the Debian package aisleriot,
# no dependency of the game) on its Klondike table in the same sitting with
# the same probe, as a third column with our ratios to it; without it
# installed --peer says how to install it and the rest runs. Its table
# stands when the polled row last changed before settling ("picture
# stands"), which is what our start menu ready is compared with (our own
# row stands with the first picture: the splash is in the middle of both the
# loading screen and the start menu).
#
# --play measures the program in play, driven by gamedrive --real-time (the
# same program on its own clock with a script, on the same display): the
# resident memory and the program's counters with a dealt Klondike free game
# (game 7) three seconds after the deal settled, N runs, its processor time
# over five seconds once the table stands (gamedrive's wait-standing: the
# hint button filled, nothing moving), with the frames it presented then,
# and the resident memory after them, the table standing. --loop MINUTES runs
# the script tools/measure/loop.txt (menus, screens, a Klondike and a Spider
# game dealt and ended) again and again for that long, once, and tells the
# memory after the first minute and at the end. --spider plays a four-suit Spider free
# game (game 27, the first 150 moves of its recorded win, each as the mouse
# makes it once the table settled) at 1024 x 768 with at least 200 live
# particles (the tip's ready effect started again whenever fewer live) and
# times its frames: the main thread's processor time of update and render
# per frame, the time between presents (median, 95th percentile, most),
# presents per second, the other threads' processor time per present (the
# software renderer's rasteriser), the live particles, and the longest first
# frame of a screen.
#
# The machine's load shows in the times: pin the runs to idle cores with
# taskset (taskset -c 2,3 tools/measure/measure.sh ...) and compare medians.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs=5
build="$root/build/release"
display="${DISPLAY:-}"
own_xvfb=0
quiet=2500
idle=5000
game_args=()
game=""
peer=0
play=0
spider=0
loop_minutes=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --xvfb) own_xvfb=1; shift ;;
    --display) display="$2"; shift 2 ;;
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --game) game="$(realpath -m "$2")"; shift 2 ;;
    --quiet) quiet="$2"; shift 2 ;;
    --idle) idle="$2"; shift 2 ;;
    --peer) peer=1; shift ;;
    --play) play=1; shift ;;
    --spider) spider=1; shift ;;
    --loop) loop_minutes="$2"; shift 2 ;;
    --) shift; game_args=("$@"); break ;;
    -h | --help) sed -n '2,60p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target solitaire measureprobe glfloor >/dev/null
[[ -n "$game" ]] || game="$build/src/solitaire"
probe="$build/tools/measure/measureprobe"
floor="$build/tools/measure/glfloor"

scratch="$(mktemp -d)"
xvfb_pid=""
made_logs=0
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    if [[ $made_logs == 1 ]]; then
        rm -f "$root/gamedata/logs/logfile.log"
        rmdir "$root/gamedata/logs" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

if [[ $own_xvfb == 1 ]]; then
    number=90
    while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
    Xvfb ":$number" -screen 0 1280x1024x24 -br -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$number ]] && break; sleep 0.05; done
    [[ -e /tmp/.X11-unix/X$number ]] || { echo "measure.sh: Xvfb did not start" >&2; exit 1; }
    display=":$number"
fi
[[ -n "$display" ]] || { echo "measure.sh: no display (give --xvfb or --display)" >&2; exit 2; }
export DISPLAY="$display"

if [[ ! -d "$root/gamedata/logs" ]]; then
    mkdir "$root/gamedata/logs"
    made_logs=1
fi

# measure_runs NAME [--class CLASS] COMMAND...: N runs; appends "name figure
# value" lines to $scratch/figures. --class finds a window without a pid by
# its WM_CLASS.
measure_runs() {
    local name="$1"
    shift
    local find=()
    if [[ $1 == --class ]]; then
        find=(--class "$2")
        shift 2
    fi
    if [[ $name == ours ]]; then
        find=(--log "$root/gamedata/logs/logfile.log" --mark "screen stands (ms since launch)")
    fi
    for run in $(seq "$runs"); do
        export XDG_DATA_HOME="$scratch/user-$name-$run"
        mkdir -p "$XDG_DATA_HOME"
        [[ $name == ours ]] && rm -f "$root/gamedata/logs/logfile.log"
        local line
        if ! line="$(cd "$root/gamedata" && "$probe" --quiet "$quiet" --idle "$idle" "${find[@]}" \
            --output "$scratch/$name-$run.out" -- "$@")"; then
            echo "measure.sh: $name run $run failed; its output:" >&2
            tail -n 20 "$scratch/$name-$run.out" >&2
            # The peer is a guest: without its figures the table has ours.
            [[ $name == peer ]] && return 1
            exit 1
        fi
        echo "$name run $run: $line" >&2
        local owners
        read -r _ window _ picture _ settled _ rss _ cpu _ stood _ marked _ owners <<<"$line"
        {
            echo "$name picture $picture"
            echo "$name stood $stood"
            echo "$name rss $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }')"
            echo "$name cpu $cpu"
            [[ $name == ours ]] && echo "$name marked $marked"
            # The resident memory by owner (MemoryOwners.h's order).
            awk -v n="$name" '{ for (i = 1; i <= NF; ++i) printf "%s owner%d %.1f\n", n, i, $i / 1024 }' <<<"$owners"
        } >>"$scratch/figures"
        if [[ $name == ours ]]; then
            local steps
            steps="$(grep -a -o 'start-up (ms since launch):.*' "$root/gamedata/logs/logfile.log" | head -n 1 || true)"
            echo "  $steps" >&2
            local present
            present="$(sed -n 's/.*first present \([0-9]*\).*/\1/p' <<<"$steps")"
            if [[ -n "$present" ]]; then
                echo "$name logged $present" >>"$scratch/figures"
            fi
            local ready_line ready
            ready_line="$(grep -a -o 'start menu ready (ms since launch):.*' "$root/gamedata/logs/logfile.log" | head -n 1 || true)"
            ready="$(sed -n 's/.*menu ready \([0-9]*\).*/\1/p' <<<"$ready_line")"
            if [[ -n "$ready" ]]; then
                echo "  $ready_line" >&2
                echo "$name ready $ready" >>"$scratch/figures"
            fi
            # The program's own memory counters at the start menu (KiB).
            local counters
            counters="$(grep -a -o 'memory at the start menu (KiB):.*' "$root/gamedata/logs/logfile.log" | head -n 1 || true)"
            if [[ -n "$counters" ]]; then
                echo "  $counters" >&2
                sed -n 's/.*processor copies \([0-9]*\).*device textures \([0-9]*\).*decoded sounds \([0-9]*\).*/\1 \2 \3/p' \
                    <<<"$counters" | {
                    read -r copies device sounds
                    awk -v c="$copies" -v d="$device" -v s="$sounds" -v n="$name" 'BEGIN {
                        printf "%s copies %.1f\n%s device %.1f\n%s sounds %.1f\n", n, c / 1024, n, d / 1024, n, s / 1024 }'
                } >>"$scratch/figures"
            fi
        fi
    done
}

measure_runs ours "$game" "${game_args[@]}"
measure_runs floor "$floor"
peer_program=""
if [[ $peer == 1 ]]; then
    peer_program="$(PATH="$PATH:/usr/games" command -v sol || true)"
    if [[ -z "$peer_program" ]]; then
        echo "measure.sh: --peer needs AisleRiot (apt-get install aisleriot); measured without it" >&2
    else
        # Its Klondike table.
        measure_runs peer --class sol "$peer_program" --variation=klondike || {
            echo "measure.sh: AisleRiot's runs failed; the table leaves it out" >&2
            peer_program=""
        }
    fi
fi

# figures_of NAME FIGURE: "min median" of the figure's values.
figures_of() {
    awk -v n="$1" -v f="$2" '$1 == n && $2 == f { print $3 }' "$scratch/figures" | sort -g |
        awk '{ v[NR] = $1 } END {
            if (NR == 0) { print "- -"; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%g %g\n", v[1], m }'
}

echo "$runs runs on $DISPLAY ($(uname -n), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
if [[ -n "$peer_program" ]]; then
    printf '%-34s %18s %18s %12s %18s %10s\n' "figure" "ours min/median" "glfloor min/median" "difference" \
        "AisleRiot min/med" "ours/it"
else
    printf '%-34s %18s %18s %12s\n' "figure" "ours min/median" "glfloor min/median" "difference"
fi
row() {
    local label="$1" figure="$2" a b
    read -r a_min a_med <<<"$(figures_of ours "$figure")"
    read -r b_min b_med <<<"$(figures_of floor "$figure")"
    a="$a_min / $a_med"
    b="$b_min / $b_med"
    local diff="-"
    [[ $b_med == - || $a_med == - ]] || diff="$(awk -v x="$a_med" -v y="$b_med" 'BEGIN { printf "%+.2f", x - y }')"
    if [[ -n "$peer_program" ]]; then
        local p_min p_med ratio="-"
        read -r p_min p_med <<<"$(figures_of peer "$figure")"
        [[ $p_med == - || $a_med == - ]] ||
            ratio="$(awk -v x="$a_med" -v y="$p_med" 'BEGIN { if (y > 0) printf "%.2f", x / y; else print "-" }')"
        printf '%-34s %18s %18s %12s %18s %10s\n' "$label" "$a" "$b" "$diff" "$p_min / $p_med" "$ratio"
    else
        printf '%-34s %18s %18s %12s\n' "$label" "$a" "$b" "$diff"
    fi
}
row "first picture, pixels (ms)" picture
row "picture stands, pixels (ms)" stood
row "resident memory, settled (MiB)" rss
owner=1
for label in "heap" "anonymous" "Mesa and LLVM" "program" "shared images" "other libraries" "other files"; do
    row "  $label" "owner$owner"
    owner=$((owner + 1))
done
row "idle CPU (% of one core)" cpu
read -r l_min l_med <<<"$(figures_of ours logged)"
printf '%-34s %18s\n' "first present, own log (ms)" "$l_min / $l_med"
read -r r_min r_med <<<"$(figures_of ours ready)"
printf '%-34s %18s\n' "start menu ready, own log (ms)" "$r_min / $r_med"
read -r m_min m_med <<<"$(figures_of ours marked)"
printf '%-34s %18s\n' "screen stands, seen in log (ms)" "$m_min / $m_med"
for counter in "copies:  textures' processor copies" "device:  device textures" "sounds:  decoded sounds"; do
    read -r c_min c_med <<<"$(figures_of ours "${counter%%:*}")"
    printf '%-34s %18s\n' "  ${counter#*:  } (MiB)" "$c_min / $c_med"
done
awk -v x="$(figures_of ours picture | cut -d' ' -f2)" -v y="$(figures_of floor picture | cut -d' ' -f2)" \
    'BEGIN { if (y > 0) printf "first picture / glfloor'"'"'s (medians): %.2f\n", x / y }'
if [[ -n "$peer_program" ]]; then
    awk -v x="$r_med" -v y="$(figures_of peer stood | cut -d' ' -f2)" \
        'BEGIN { if (x != "-" && y > 0) printf "start menu ready / AisleRiot'"'"'s table (medians): %.2f\n", x / y }'
fi
echo "(the polled times count from just before the launch, the log's from the program's own start before main)"

# The program in play and through the loop, driven by gamedrive in real time.
# drive NAME MINUTES SCRIPT GAMEDRIVE-ARGS...: runs it as a new user (at most
# MINUTES + 3 minutes) and leaves its output in $scratch/NAME.out.
drive() {
    local name="$1" minutes="$2" script="$3"
    shift 3
    export XDG_DATA_HOME="$scratch/user-$name"
    mkdir -p "$XDG_DATA_HOME"
    (cd "$root/gamedata" && timeout $((minutes * 60 + 180)) "$build/tools/gamedrive/gamedrive" --real-time --root . \
        --user "$XDG_DATA_HOME" --script "$script" "$@" >"$scratch/$name.out" 2>&1) || {
        echo "measure.sh: the run $name failed; its output:" >&2
        tail -n 5 "$scratch/$name.out" >&2
        return 1
    }
}
# memory_of FILE: "seconds resident copies device sounds" (MiB) of each
# memory line of a gamedrive output.
memory_of() {
    sed -n 's/.*, \([0-9]*\) ms: memory (KiB): resident \([0-9]*\),.*processor copies \([0-9]*\), device textures \([0-9]*\), decoded sounds \([0-9]*\).*/\1 \2 \3 \4 \5/p' "$1" |
        awk '{ printf "%.0f %.1f %.1f %.1f %.1f\n", $1 / 1000, $2 / 1024, $3 / 1024, $4 / 1024, $5 / 1024 }'
}
if [[ $play == 1 || $spider == 1 || $loop_minutes -gt 0 ]]; then
    cmake --build "$build" --target gamedrive >/dev/null
fi
if [[ $play == 1 ]]; then
    # The table stands once the tip button has filled (ten seconds of play)
    # and nothing else moves: its processor time over the next five seconds.
    # The memory is read twice: three seconds after the deal settled, while
    # the tip button still fills (the frames' working memory held), and
    # with the table standing, as AisleRiot's table is measured.
    printf 'wait-settled\nnext-tutorials\nwait-settled\nwait 3\nmemory\nwait-standing\ncpu\nwait 5\ncpu\nmemory\nquit\n' \
        >"$scratch/play.txt"
    for run in $(seq "$runs"); do
        drive "play-$run" 1 "$scratch/play.txt" --profile Mara --start KLONDIKE/KLONDIKE/Klondike_1 --game 7 || continue
        memory_of "$scratch/play-$run.out" | head -n 2 | {
            read -r _ rss copies device sounds
            echo "play run $run: resident $rss MiB, processor copies $copies, device textures $device, sounds $sounds" >&2
            printf 'play rss %s\nplay copies %s\nplay device %s\nplay sounds %s\n' "$rss" "$copies" "$device" "$sounds"
            if read -r _ rss _; then
                echo "play run $run: resident $rss MiB with the table standing" >&2
                printf 'play standing %s\n' "$rss"
            fi
        } >>"$scratch/figures"
        sed -n 's/.*; by owner (KiB): //p' "$scratch/play-$run.out" | head -n 1 | tr ',' '\n' |
            awk '{ printf "play owner%d %.1f\n", NR, $NF / 1024 }' >>"$scratch/figures"
        sed -n 's/.*, \([0-9]*\) ms: processor time (ms): \([0-9]*\), frames presented \([0-9]*\), drawn in place \([0-9]*\).*/\1 \2 \3 \4/p' \
            "$scratch/play-$run.out" |
            awk -v run="$run" 'NR == 1 { t = $1; p = $2; f = $3; i = $4 } NR == 2 && $1 > t {
                share = 100 * ($2 - p) / ($1 - t)
                printf "play run %d: standing table %.2f %% of a core, %d frames presented (%d drawn in place) in %.1f s\n",
                    run, share, $3 - f, $4 - i, ($1 - t) / 1000 > "/dev/stderr"
                printf "play cpu %.2f\n", share }' >>"$scratch/figures"
    done
    echo "in play, a dealt Klondike free game (gamedrive --real-time):"
    for figure in "rss:resident memory" "copies:  textures' processor copies" "device:  device textures" \
        "sounds:  decoded sounds"; do
        read -r p_min p_med <<<"$(figures_of play "${figure%%:*}")"
        printf '%-34s %18s\n' "${figure#*:} (MiB)" "$p_min / $p_med"
        if [[ ${figure%%:*} == rss ]]; then
            owner=1
            for label in "heap" "anonymous" "Mesa and LLVM" "program" "shared images" "other libraries" \
                "other files"; do
                read -r p_min p_med <<<"$(figures_of play "owner$owner")"
                printf '%-34s %18s\n' "  $label (MiB)" "$p_min / $p_med"
                owner=$((owner + 1))
            done
        fi
    done
    read -r p_min p_med <<<"$(figures_of play standing)"
    printf '%-34s %18s\n' "resident, table standing (MiB)" "$p_min / $p_med"
    read -r p_min p_med <<<"$(figures_of play cpu)"
    printf '%-34s %18s\n' "standing table (% of one core)" "$p_min / $p_med"
fi
if [[ $spider == 1 ]]; then
    printf 'wait-settled\nnext-tutorials\nwait-settled\nparticles 200\nwait 2\nrecord\nplay %s 1 150\nreport\nquit\n' \
        "$root/tests/game/cardtable/play/wins/Spider_4_27.txt" >"$scratch/spider.txt"
    echo "a four-suit Spider free game played, 150 moves (gamedrive --real-time):"
    if drive spider 5 "$scratch/spider.txt" --profile Mara --start SPIDER/RELAXED_SPIDER/Spider_4 --game 27; then
        sed -n 's/^gamedrive: line [0-9]*: //p' "$scratch/spider.out" | grep 'frames;' | tr ';' '\n' | sed 's/^ */  /'
    fi
fi
if [[ $loop_minutes -gt 0 ]]; then
    {
        printf 'wait-menu STARTMENU\nwait-settled\nkey SPACE\nwait 1\nnext-tutorials\nwait-menu HAUPTMENU 10\nwait-settled\nmemory\n'
        # Passes take a quarter of a minute or more: enough for the time asked.
        for _ in $(seq $((loop_minutes * 4 + 2))); do
            grep -v '^#' "$root/tools/measure/loop.txt"
            echo memory
        done
    } >"$scratch/loop.txt"
    # The run ends (SIGTERM through timeout: the window closes) after the
    # first pass that ends past the time asked.
    export XDG_DATA_HOME="$scratch/user-loop"
    mkdir -p "$XDG_DATA_HOME"
    (cd "$root/gamedata" && exec timeout $((loop_minutes * 60 + 180)) "$build/tools/gamedrive/gamedrive" --real-time \
        --root . --user "$XDG_DATA_HOME" --script "$scratch/loop.txt" --profile Mara >"$scratch/loop.out" 2>&1) &
    loop_pid=$!
    while kill -0 "$loop_pid" 2>/dev/null; do
        last="$(memory_of "$scratch/loop.out" | tail -n 1 | cut -d' ' -f1)"
        if [[ -n $last && $last -ge $((loop_minutes * 60)) ]]; then
            kill -TERM "$loop_pid" 2>/dev/null || true
            break
        fi
        sleep 2
    done
    wait "$loop_pid" 2>/dev/null || true
    memory_of "$scratch/loop.out" >"$scratch/loop.memory"
    echo "the loop through menus, games and screens (gamedrive --real-time), MiB:"
    awk -v minutes="$loop_minutes" '
        { t[NR] = $1; line[NR] = $0 }
        END {
            if (NR == 0) { print "  no memory line: see the run above"; exit }
            one = 0
            for (i = 1; i <= NR; ++i) if (one == 0 && t[i] >= 60) one = i
            if (one == 0) one = NR
            split(line[one], a, " "); split(line[NR], b, " ")
            printf "  after %4d s: resident %7.1f, processor copies %5.1f, device textures %5.1f, sounds %4.1f\n", a[1], a[2], a[3], a[4], a[5]
            printf "  after %4d s: resident %7.1f, processor copies %5.1f, device textures %5.1f, sounds %4.1f\n", b[1], b[2], b[3], b[4], b[5]
            printf "  growth from the first minute: %+.1f MiB\n", b[2] - a[2]
        }' "$scratch/loop.memory"
fi
