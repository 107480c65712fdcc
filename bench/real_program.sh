#!/usr/bin/env bash
# The real program, as a person meets it, under a private Xvfb at 1920x1080: the time from its
# start to the final first page (beside the same for a Qt window that paints one colour), and from a Right key pressed 100 ms after the previous page
# was painted to the turned page, measured with xlat (input to the last repaint after which
# the screen stays still); then the start-up split by its milestones. Each figure is the
# median of its runs. Prints "name: value unit" lines.
# Usage: bench/real_program.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
repo=$(dirname "$(dirname "$(realpath "$0")")")
xlat="$build/tools/mrl_xlat"
runs=${MRL_BENCH_RUNS:-10}

source "$repo/scripts/xsession.sh"
xsession_start 1920x1080
work=$XSESSION_DIR/bench
mkdir -p "$work"

# Two 24-megapixel photos, kept between runs; every album photo is a hard link to one of them.
photos="$build/bench-photos-24mp"
mkdir -p "$photos"
for n in 0 1; do
    [[ -s "$photos/p$n.jpg" ]] ||
        convert -seed $((n + 7)) -size 6000x4000 plasma:fractal -blur 0x2 -quality 90 "$photos/p$n.jpg"
done

# An album of `count` photos without a list: the program finds them itself.
make_album() {
    local album=$1 count=$2 i
    "$repo/scripts/make-album.sh" "$build" "$album" >/dev/null
    for ((i = 0; i < count; i++)); do
        ln "$photos/p$((i % 2)).jpg" "$album/pic/$(printf 'photo_%05d.jpg' "$i")"
    done
}

median() {
    sort -n | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2];
                  else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

field() { sed -n "s/.* $1=\([0-9.-]*\).*/\1/p; s/^$1=\([0-9.-]*\).*/\1/p" | head -n1; }

# The time from exec to the final first picture of `program`, the median of the runs.
startup_ms() {
    local program=$1 run out pid
    for ((run = 0; run < runs; run++)); do
        out=$("$xlat" -q 300 -s 400 exec -- "$program")
        echo "$out" | field last
        pid=$(echo "$out" | field pid)
        [[ -n "$pid" ]] && { kill "$pid" 2>/dev/null || true; }
        sleep 0.3
    done | median
}

turn_rapid_ms() {
    local album=$1 pid window run key=Right
    "$album/mrl.bin" >/dev/null 2>&1 &
    pid=$!
    xsession_track "$pid"
    window=$(xsession_wait_window "$pid" 30)
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    "$xlat" -q 300 -s 300 none >/dev/null
    for ((run = 0; run < runs + 2; run++)); do
        # Back and forth through the album's 12 pages, never against its ends.
        (((run / 10) % 2)) && key=Left || key=Right
        "$xlat" -q 100 -s 150 key "$key" | field last
    done | tail -n "$runs" | median
    kill "$pid" 2>/dev/null || true
}

make_album "$work/demo" 24
make_album "$work/large" 10000
echo "startup_first_page_24mp_ms: $(startup_ms "$work/demo/mrl.bin") ms"
echo "startup_first_page_10000_ms: $(startup_ms "$work/large/mrl.bin") ms"
# The floor on this machine: a Qt window that paints one colour, from the system's libraries.
echo "startup_empty_qt_window_ms: $(startup_ms "$build/bench/mrl_bench_empty_window") ms"
echo "turn_rapid_24mp_ms: $(turn_rapid_ms "$work/demo") ms"
# Where the start-up time goes: each milestone's time since exec, and the CPU time by then.
"$repo/bench/startup_split.sh" "$work/demo" 24mp "$runs"
"$repo/bench/startup_split.sh" "$work/large" 10000 "$runs"
