#!/usr/bin/env bash
# The portable album on real systems: minimal Debian 11, 12, 13 and testing, with nothing added
# (no Qt, no libjpeg, no fonts), each running the demo album from a read-only copy at a path
# with blanks and Cyrillic letters, as an ordinary user, on the host's X server. Each must show
# the same first page as the album run on this machine, end cleanly on Esc and write nothing
# into the album; without a display the program must say so and end with its own exit code.
# Arguments: the built mrl.bin, the default skin's folder, the build folder (where the album's
# runtime and the demo-album maker were built). Needs root for the systems and the mounts: runs
# `sudo -n` when not root, and fails, with the reason, where it cannot.
# MRL_TEST_SUITES overrides the systems (e.g. "bookworm" alone for a quick run).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../..")
source "$here/e2e_lib.sh" "$@"
build=${3:-$(dirname "$(dirname "$(realpath "$1")")")}
read -r -a suites <<<"${MRL_TEST_SUITES:-bullseye bookworm trixie testing}"

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo -n)

# The place of the album inside each system, as a disc mounted by a desktop.
place="/media/Мой альбом 2026"

# The layout of the demo album's first page (the default "Pic" settings): the photo boxes
# start this far below the top of the page and end this far above its bottom.
box_top=80 box_bottom_margin=100

echo "== the test systems: ${suites[*]}"
roots=$("$repo/scripts/test-roots.sh" "${suites[@]}") ||
    fail "the Debian test systems could not be made (reason above); this test needs them"
mapfile -t roots <<<"$roots"

xsession_start 1280x800
work=$XSESSION_DIR
display_number=${DISPLAY#:}
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# Folders that root writes into (the systems' overlays) are removed as root; a program still
# running when the test stops is ended by its process id.
scratches=()
stop_everything() {
    local scratch
    for scratch in "${scratches[@]}"; do
        # Only a process still inside that system: its id may have been given out again.
        if [[ -s "$scratch/pid" ]]; then
            "${as_root[@]}" sh -c '[ "$(readlink "/proc/$1/root")" = "$2" ] && kill "$1"' \
                - "$(cat "$scratch/pid")" "$scratch/system" 2>/dev/null || true
        fi
        "${as_root[@]}" rm -rf --one-file-system "$scratch" || true
    done
    chmod -R u+w "$work/album" 2>/dev/null || true
    xsession_cleanup
}
trap stop_everything EXIT

echo "== the demo album, portable"
album="$work/album/Мой альбом 2026"
mkdir -p "$album"
"$build/tools/mrl_make_demo_album" "$album" >"$work/make-demo.log" 2>&1 ||
    { cat "$work/make-demo.log" >&2; fail "the demo album could not be made"; }
"$repo/scripts/make-album.sh" "$build" "$album" >"$work/make-album.log" 2>&1 ||
    { cat "$work/make-album.log" >&2; fail "make-album.sh could not make the album portable"; }
[[ -d "$album/mrl-runtime" ]] || fail "the album has no folder mrl-runtime"
# As on a disc: everything readable by everyone, nothing writable.
chmod -R a+rX,a-w "$album"
album_files() { (cd "$album" && find . -printf '%p %s %T@ %m\n' | LC_ALL=C sort); }
album_files >"$work/album-files.txt"

# The top-level windows of programs, as the window manager lists them.
client_windows() {
    xprop -root -notype _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true
}

# Waits for the viewer's window: a new program window that fills the screen. Prints its id.
wait_viewer_window() {
    local tries=0 window
    while ((tries++ < 150)); do
        for window in $(client_windows); do
            grep -qx "$window" "$work/windows-before.txt" && continue
            eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || continue
            if [[ "$WIDTH" == "$screen_w" && "$HEIGHT" == "$screen_h" ]]; then
                echo $((window))
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# A screenshot once the screen has stopped changing (the first page is composed after the
# window appears).
settled_screenshot() {
    local shot=$1 previous="$work/previous.png" tries=0 difference
    sleep 1
    import -window root "$previous"
    while :; do
        sleep 0.5
        import -window root "$shot"
        difference=$(compare -metric AE "$previous" "$shot" null: 2>&1 || true)
        [[ "${difference%% *}" == 0 ]] && return 0
        ((tries++ > 40)) && fail "the screen did not settle"
        cp "$shot" "$previous"
    done
}

# Runs one start of the album's mrl.bin (the command given), takes the settled first page into
# $1.png, ends the program with Esc and requires a clean exit.
show_first_page() {
    local name=$1 pid window status=0
    shift
    client_windows >"$work/windows-before.txt"
    "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    if ! window=$(wait_viewer_window); then
        cat "$work/$name.log" >&2
        fail "$name: no viewer window in 30 s (its output is above)"
    fi
    settled_screenshot "$work/$name.png"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key Escape
    xsession_wait_exit "$pid" 15 || status=$?
    if [[ $status -ne 0 ]]; then
        cat "$work/$name.log" >&2
        fail "$name: the program did not end cleanly on Esc (exit status $status)"
    fi
}

# Where the toolbar starts: the bottom rows whose first pixel has the colour of the screen's
# bottom-left pixel. The page above it is the viewer's picture.
page_height() {
    local shot=$1 y bottom
    bottom=$(convert "$shot" -format "%[pixel:p{0,$((screen_h - 1))}]" info:)
    for ((y = screen_h - 2; y > screen_h - 100; y--)); do
        [[ "$(convert "$shot" -format "%[pixel:p{0,$y}]" info:)" == "$bottom" ]] || break
    done
    echo $((y + 1))
}

# How many pixels of a band (WxH+X+Y) differ between two screenshots by more than FUZZ, after
# both are shrunk by SHRINK (1: as they are; 8: the mean of each 8 x 8 block).
differing_pixels() {
    local reference=$1 shot=$2 band=$3 shrink=$4 fuzz=$5 image result
    for image in reference shot; do
        convert "${!image}" -crop "$band" +repage -colorspace gray -filter box \
            -resize "$((100 / shrink))%" "$work/band-$image.png"
    done
    result=$(compare -metric AE -fuzz "$fuzz" "$work/band-reference.png" "$work/band-shot.png" \
        null: 2>&1 || true)
    echo "${result%% *}"
}

# The same first page as on this machine: the band of the photo boxes pixel for pixel; the
# bands of the date lines and of the captions and status line closely, as 8 x 8 blocks, since
# another machine may hint the same fonts a little differently and move a glyph by a pixel.
# Captions drawn as boxes, in another face or not at all change dozens of blocks.
text_reach=4 # rows below the date line that its descenders and emboss may reach
text_blocks=${MRL_TEXT_BLOCKS:-12}
same_first_page() {
    local name=$1 reference="$work/host.png" shot="$work/$1.png" band count
    local photo_top=$((box_top + text_reach)) photo_bottom=$((page_h - box_bottom_margin))
    local bands=(
        "photo boxes:${screen_w}x$((photo_bottom - photo_top))+0+$photo_top:1:0:0"
        "date lines:${screen_w}x${photo_top}+0+0:8:10%:$text_blocks"
        "captions and status line:${screen_w}x$((screen_h - photo_bottom))+0+$photo_bottom:8:10%:$text_blocks"
    )
    for band in "${bands[@]}"; do
        IFS=: read -r label geometry shrink fuzz limit <<<"$band"
        count=$(differing_pixels "$reference" "$shot" "$geometry" "$shrink" "$fuzz")
        [[ "$count" =~ ^[0-9]+$ ]] || fail "$name: cannot compare the $label: $count"
        echo "   $label: $count differ (at most $limit)"
        if ((count > limit)); then
            mkdir -p "${MRL_TEST_KEEP:=/tmp/mrl-portable-album}"
            cp "$reference" "$MRL_TEST_KEEP/host.png"
            cp "$shot" "$MRL_TEST_KEEP/$name.png"
            fail "$name: the $label differ from this machine's first page" \
                "(screenshots kept in $MRL_TEST_KEEP)"
        fi
    done
}

echo "== on this machine (the reference first page)"
mkdir -m 0700 "$work/home"
show_first_page host env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin \
    TMPDIR="$TMPDIR" DISPLAY="$DISPLAY" LANG=C.UTF-8 TZ=UTC "$album/mrl.bin"
page_h=$(page_height "$work/host.png")
((page_h > screen_h - 80 && page_h < screen_h)) ||
    fail "the first page on this machine has no tool bar at its bottom (page height $page_h)"
album_files | diff -q "$work/album-files.txt" - >/dev/null || fail "host: files changed in the album"

run_in_root() { # root, scratch, display or ""
    "${as_root[@]}" unshare -m -n bash "$here/run_in_root.sh" "$1" "$2" "$album" "$place" "$3"
}

for i in "${!suites[@]}"; do
    suite=${suites[$i]} root=${roots[$i]}
    echo "== $suite: the album from a read-only copy at \"$place\""
    scratch=$(mktemp -d "$work/$suite.XXXX")
    scratches+=("$scratch")
    show_first_page "$suite" run_in_root "$root" "$scratch" "$DISPLAY"
    same_first_page "$suite"
    album_files | diff "$work/album-files.txt" - >&2 || fail "$suite: files changed in the album"
done

echo "== ${suites[0]}: without a display, and with a display that is not there"
absent=$((display_number + 100))
while [[ -e "/tmp/.X11-unix/X$absent" ]]; do ((absent += 1)); done
for display in "" ":$absent"; do
    scratch=$(mktemp -d "$work/no-display.XXXX")
    scratches+=("$scratch")
    status=0
    timeout 60 "${as_root[@]}" unshare -m -n bash "$here/run_in_root.sh" "${roots[0]}" "$scratch" \
        "$album" "$place" "$display" >"$scratch.out" 2>&1 || status=$?
    echo "   DISPLAY=\"$display\": exit status $status, $(head -n1 "$scratch.out")"
    [[ $status -eq 2 ]] ||
        { cat "$scratch.out" >&2; fail "DISPLAY=\"$display\": exit status $status, expected 2"; }
    grep -q DISPLAY "$scratch.out" ||
        { cat "$scratch.out" >&2; fail "DISPLAY=\"$display\": the message does not name DISPLAY"; }
done
echo "portable album: ${#suites[@]} systems show the first page"
