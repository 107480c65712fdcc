#!/usr/bin/env bash
# A long run of the real program under a private Xvfb at 1920x1080: its slide show, with the
# interval shortened through MRL_TEST_SLIDE_INTERVAL_MS, over PAGES pages of an album of 50
# different 12-megapixel photos, and after every round of the album a full-screen view of four
# photos and a wallpaper change (hsetroot on the root window, a mode of its own each time).
#
# The pages are counted on the screen (xlat watch: each new text of the status line is one
# page), not assumed from the interval. The program's resident memory (VmRSS), open descriptors
# and threads are sampled every second. After the first round they must stay flat and no
# message of the program may appear; with --check the run also fails when the program writes
# anything (Qt's warnings) or when, between the rounds right after the first and the last ones
# (a quarter of the rounds each),
#   - the resident memory, at each round's lowest, grew by more than RSS_GROWTH_MB;
#   - the open descriptors or the threads, at each round's most, grew by more than FD_SLACK or
#     THREAD_SLACK (a photo being read in the background, a pool thread just started).
# Prints "name: value unit" lines (the figures) and one line per round (samples over time).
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

# The allocator may keep one more block of freed memory for good after a while (a step of about
# 20 MB was seen once in 2,000 pages, flat before and after it); a leak of 16 KB a page is
# above this bound in a 2,000-page run.
RSS_GROWTH_MB=32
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
    local rss threads fds
    read -r rss threads < <(awk '/^VmRSS:/ {r = $2} /^Threads:/ {t = $2} END {print r, t}' \
        "/proc/$pid/status" 2>/dev/null)
    [[ -n "$rss" ]] || return 1
    fds=$(find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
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
    # The slide show goes on behind the view, unseen: the screen is still once a photo shows.
    "$xlat" -q 300 none
    [[ -z "${MRL_SOAK_KEEP:-}" || -e "$MRL_SOAK_KEEP/full-screen.png" ]] ||
        import -window root "$MRL_SOAK_KEEP/full-screen.png"
    for _ in 1 2 3; do
        xdotool key Right
        "$xlat" -q 300 none
    done
    xdotool key Escape
    wait_windows 1 "the full-screen view did not close"
}

root_picture() { xprop -root _XROOTPMAP_ID 2>/dev/null || true; }
# The left photo as wallpaper through the page's menu, in the mode at position $1 (0 to 3):
# the picture file is written anew and the root window gets a new picture.
change_wallpaper() {
    local mode=$1 before root_before tries=0
    before=$(stat -c %i.%Y.%s "$wallpaper" 2>/dev/null || echo none)
    root_before=$(root_picture)
    xdotool mousemove $((width / 4)) $((height / 2)) click 3
    wait_windows 2 "the wallpaper menu did not open"
    xdotool key Down Right
    for ((k = 0; k < mode; k++)); do xdotool key Down; done
    [[ -z "${MRL_SOAK_KEEP:-}" || -e "$MRL_SOAK_KEEP/wallpaper-menu.png" ]] ||
        { sleep 0.3 && import -window root "$MRL_SOAK_KEEP/wallpaper-menu.png"; }
    xdotool key Return
    wait_windows 1 "the wallpaper menu did not close"
    # The file is written anew (a new inode) every time.
    until [[ -s "$wallpaper" && "$(stat -c %i.%Y.%s "$wallpaper")" != "$before" &&
        "$(root_picture)" != "$root_before" ]]; do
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
((round >= 3)) || fail "the run needs three rounds at least: the first, and two to compare"
keep

# The figures compare the rounds right after the first with the last ones (a quarter of the
# rounds after the first each, one at least). Memory is taken at each round's lowest sample,
# while only the show runs: a full-screen view or a wallpaper change holds a camera-sized
# photo for a moment, and the allocator keeps some of that for a while. Descriptors and
# threads are taken at each round's most.
read -r rss_early rss_late fds_early fds_late threads_early threads_late rss_peak < <(
    awk -v last="$round" '
        $1 >= 2 {
            r = $1
            if (!(r in low) || $3 < low[r]) low[r] = $3
            if ($4 > fds[r]) fds[r] = $4
            if ($5 > threads[r]) threads[r] = $5
            if ($3 > peak) peak = $3
        }
        function median(first, count,    i, n, v, j, t) {
            n = 0
            for (i = first; i < first + count; ++i) v[++n] = low[i]
            for (i = 2; i <= n; ++i)
                for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        function most(a, first, count,    i, m) {
            for (i = first; i < first + count; ++i) if (a[i] > m) m = a[i]
            return m + 0
        }
        END {
            k = int((last - 1) / 4); if (k < 1) k = 1
            late = last - k + 1
            print median(2, k), median(late, k), most(fds, 2, k), most(fds, late, k),
                  most(threads, 2, k), most(threads, late, k), peak
        }' "$samples" "$rounds")
rss_growth=$(awk -v a="$rss_early" -v b="$rss_late" 'BEGIN {printf "%.1f", (b - a) / 1024}')
fd_growth=$((fds_late - fds_early))
thread_growth=$((threads_late - threads_early))

echo "soak_pages: $pages pages"
echo "soak_rounds: $round rounds"
echo "soak_rss_after_first_round_mb: $((rss_early / 1024)) MB"
echo "soak_rss_growth_mb: $rss_growth MB"
echo "soak_rss_peak_mb: $((rss_peak / 1024)) MB"
echo "soak_fds_after_first_round: $fds_early fds"
echo "soak_fd_growth: $fd_growth fds"
echo "soak_threads_after_first_round: $threads_early threads"
echo "soak_thread_growth: $thread_growth threads"

[[ "$check" == --check ]] || exit 0
awk -v g="$rss_growth" -v b="$RSS_GROWTH_MB" 'BEGIN {exit !(g <= b)}' ||
    fail "resident memory grew by $rss_growth MB after the first round (bound $RSS_GROWTH_MB MB)"
((fd_growth <= FD_SLACK)) || fail "open descriptors grew by $fd_growth after the first round"
((thread_growth <= THREAD_SLACK)) || fail "threads grew by $thread_growth after the first round"
# Qt's warnings (a timer or an object used from the wrong thread, a thread destroyed while it
# runs) go to the program's output, which is otherwise empty.
[[ ! -s "$XSESSION_DIR/program.log" ]] ||
    fail "the program wrote: $(head -c 2000 "$XSESSION_DIR/program.log")"
echo PASS
