#!/usr/bin/env bash
# A long run of the real program under a private Xvfb at 1920x1080: its slide show, with the
# interval shortened through MRL_TEST_SLIDE_INTERVAL_MS, over PAGES pages of an album of 50
# different 12-megapixel photos, and after every round of the album a full-screen view of four
# photos and a wallpaper change (hsetroot on the root window, a mode of its own each time).
#
# The pages are counted on the screen (xlat watch: each new settled picture is one page), not
# assumed from the interval. The program's resident memory (VmRSS), open descriptors and
# threads are sampled every second and at the end of each round. After the first round they
# must stay flat: no message of the program may appear, and with --check the run fails when
#   - resident memory at the end of the last round is more than RSS_GROWTH_MB above its value
#     at the end of the first round, or its peak after the first round is more than
#     RSS_PEAK_GROWTH_MB above the first round's peak;
#   - the open descriptors or the threads, at the end of the last round or at their most, are
#     more than FD_SLACK or THREAD_SLACK above the first round's (a photo being read in the
#     background, a pool thread just started).
# Prints "name: value unit" lines (figures) and one line per round (the samples over time).
# Usage: tests/e2e/soak_slide_show.sh BUILD_DIR PAGES [--check]
set -euo pipefail
build=$(realpath "$1")
target_pages=$2
check=${3:-}
repo=$(dirname "$(dirname "$(dirname "$(realpath "$0")")")")
xlat="$build/tools/mrl_xlat"
interval_ms=${MRL_SOAK_INTERVAL_MS:-300}
photo_count=50
round_pages=$((photo_count / 2))

RSS_GROWTH_MB=16
RSS_PEAK_GROWTH_MB=48
FD_SLACK=2
THREAD_SLACK=2

# MRL_SOAK_KEEP=folder keeps the samples (and a screenshot of a failure) there.
keep() {
    [[ -n "${MRL_SOAK_KEEP:-}" && -n "${XSESSION_DIR:-}" ]] || return 0
    cp "$XSESSION_DIR"/{samples,rounds,program.log} "$MRL_SOAK_KEEP/" 2>/dev/null || true
}
fail() {
    echo "FAIL: $*" >&2
    keep
    exit 1
}

for tool in hsetroot xdotool Xvfb openbox; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh --test)"
done
for built in "$xlat" "$build/tools/mrl_large_photos" "$build/src/mrl.bin"; do
    [[ -x "$built" ]] || fail "$built is not built"
done

# The 50 photos are written once and kept in the build folder; the album gets its own copies
# (hard links where they can be), so each photo is a file of its own.
photos="$build/soak-photos-12mp"
"$build/tools/mrl_large_photos" "$photos" "$photo_count" 4000 3000 || fail "no photos"

source "$repo/scripts/xsession.sh"
xsession_start 1920x1080
# The wallpaper goes to a private data folder and onto this X server's root window.
export XDG_DATA_HOME="$XSESSION_DIR/data"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
album="$XSESSION_DIR/album"
mkdir -p "$album/mrl" "$album/pic"
cp "$build"/skin/*.bmp "$album/mrl/"
cp "$build/src/mrl.bin" "$album/mrl.bin"
for photo in "$photos"/photo_*.jpg; do
    ln "$photo" "$album/pic/" 2>/dev/null || cp "$photo" "$album/pic/"
done
wallpaper="$XDG_DATA_HOME/backgrounds/mrlWall.bmp"

MRL_TEST_SLIDE_INTERVAL_MS=$interval_ms "$album/mrl.bin" >"$XSESSION_DIR/program.log" 2>&1 &
pid=$!
xsession_track "$pid"
window=$(xsession_wait_window "$pid" 60)
[[ -n "$window" ]] || fail "no viewer window"
xdotool windowactivate --sync "$window" 2>/dev/null || true
read -r width height < <(xdotool getdisplaygeometry)

windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended; its output: $(cat "$XSESSION_DIR/program.log")"; }
# Waits up to 30 s until the program shows this many windows.
wait_windows() {
    local want=$1 what=$2 tries=0
    until (($(windows) == want)); do
        alive
        ((tries++ > 150)) && {
            import -window root "$XSESSION_DIR/shot.png" 2>/dev/null || true
            [[ -z "${MRL_SOAK_KEEP:-}" ]] || cp "$XSESSION_DIR/shot.png" "$MRL_SOAK_KEEP/failed.png"
            fail "$what: $(windows) windows are shown, $want expected"
        }
        sleep 0.2
    done
}

# "round seconds rss_kb fds threads"
sample() {
    local rss fds threads
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 1
    fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)
    threads=$(ls "/proc/$pid/task" 2>/dev/null | wc -l)
    echo "$(cat "$XSESSION_DIR/round") $SECONDS $rss $fds $threads"
}
echo 0 >"$XSESSION_DIR/round"
samples="$XSESSION_DIR/samples" rounds="$XSESSION_DIR/rounds"
: >"$rounds"
(while sample >>"$samples"; do sleep 1; done) &
xsession_track $!

# A full-screen view of the left photo, three more photos with Right, then back to the book.
full_screen_views() {
    xdotool key ctrl+Left
    wait_windows 2 "the full-screen view did not open"
    sleep 0.5
    for _ in 1 2 3; do
        xdotool key Right
        sleep 0.5
    done
    xdotool key Escape
    wait_windows 1 "the full-screen view did not close"
}

# The left photo as wallpaper through the page's menu, in the mode at position $1 (0 to 3).
change_wallpaper() {
    local mode=$1 before tries=0
    before=$(stat -c %i.%Y.%s "$wallpaper" 2>/dev/null || echo none)
    xdotool mousemove $((width / 4)) $((height / 2)) click 3
    wait_windows 2 "the wallpaper menu did not open"
    xdotool key Down Right
    for ((k = 0; k < mode; k++)); do xdotool key Down; done
    xdotool key Return
    wait_windows 1 "the wallpaper menu did not close"
    # The file is written anew (a new inode) every time.
    until [[ -s "$wallpaper" && "$(stat -c %i.%Y.%s "$wallpaper")" != "$before" ]]; do
        alive
        ((tries++ > 150)) && fail "the wallpaper was not written"
        sleep 0.2
    done
}

# The first page, then the show.
"$xlat" -q 500 -s 300 none
xdotool mousemove $((width / 2)) 5
xdotool key space
pages=0 round=0
while ((pages < target_pages)); do
    ((round += 1))
    echo "$round" >"$XSESSION_DIR/round"
    # The status line says which page is shown: each new text is a page.
    turned=$("$xlat" -s 100 watch $((round_pages * interval_ms)) 0 $((height - 20)) "$width" 20 | wc -l)
    ((pages += turned))
    ((turned > 0)) || fail "the slide show turned no page in round $round"
    alive
    full_screen_views
    change_wallpaper $(((round - 1) % 4))
    sleep 1
    (($(windows) == 1)) || fail "a message appeared in round $round"
    line=$(sample) || fail "the program ended in round $round"
    echo "$line $turned" >>"$rounds"
    read -r _ seconds rss fds threads <<<"$line"
    echo "round $round: ${seconds} s, $pages pages, RSS $((rss / 1024)) MB, $fds fds, $threads threads"
done
xdotool key space
alive
(($(windows) == 1)) || fail "a message appeared"
((round >= 2)) || fail "the run needs two rounds at least to compare with the first"
keep

# The figures: the end of the first round against the end of the last, and the most seen.
read -r rss1 fds1 threads1 < <(awk 'NR == 1 {print $3, $4, $5}' "$rounds")
read -r rssN fdsN threadsN < <(tail -n1 "$rounds" | awk '{print $3, $4, $5}')
first_most() { awk -v c="$1" '$1 <= 1 && $c > m {m = $c} END {print m + 0}' "$samples" "$rounds"; }
later_most() { awk -v c="$1" '$1 >= 2 && $c > m {m = $c} END {print m + 0}' "$samples" "$rounds"; }
rss_growth=$(awk -v a="$rss1" -v b="$rssN" 'BEGIN {printf "%.1f", (b - a) / 1024}')
rss_peak_growth=$(awk -v a="$(first_most 3)" -v b="$(later_most 3)" 'BEGIN {printf "%.1f", (b - a) / 1024}')
fd_growth=$((fdsN - fds1)) fd_peak_growth=$(($(later_most 4) - $(first_most 4)))
thread_growth=$((threadsN - threads1)) thread_peak_growth=$(($(later_most 5) - $(first_most 5)))

echo "soak_pages: $pages pages"
echo "soak_rss_first_round_mb: $((rss1 / 1024)) MB"
echo "soak_rss_growth_mb: $rss_growth MB"
echo "soak_rss_peak_growth_mb: $rss_peak_growth MB"
echo "soak_fd_growth: $fd_growth fds"
echo "soak_fd_peak_growth: $fd_peak_growth fds"
echo "soak_thread_growth: $thread_growth threads"
echo "soak_thread_peak_growth: $thread_peak_growth threads"

[[ "$check" == --check ]] || exit 0
awk -v g="$rss_growth" -v b="$RSS_GROWTH_MB" 'BEGIN {exit !(g <= b)}' ||
    fail "resident memory grew by $rss_growth MB after the first round (bound $RSS_GROWTH_MB MB)"
awk -v g="$rss_peak_growth" -v b="$RSS_PEAK_GROWTH_MB" 'BEGIN {exit !(g <= b)}' ||
    fail "the peak of resident memory grew by $rss_peak_growth MB (bound $RSS_PEAK_GROWTH_MB MB)"
((fd_growth <= FD_SLACK && fd_peak_growth <= FD_SLACK)) ||
    fail "open descriptors grew: $fd_growth at the end, $fd_peak_growth at most"
((thread_growth <= THREAD_SLACK && thread_peak_growth <= THREAD_SLACK)) ||
    fail "threads grew: $thread_growth at the end, $thread_peak_growth at most"
echo PASS
