# Sourced by the end-to-end tests that start a whole album and compare its first page with
# another start's: the viewer's window found, a settled screenshot, a clean end on Esc, and
# the comparison of the page's bands. Uses the caller's `work` (a scratch folder) and
# `screen_w`, `screen_h` (the display's size); same_first_page also `page_h` (page_height).

# The layout of the first page with the default "Pic" settings: the photo boxes start this far
# below the top of the page and end this far above its bottom.
box_top=80 box_bottom_margin=100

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
# The bands of the page, one a line: "label:geometry:shrink:fuzz:limit".
first_page_bands() {
    local photo_top=$((box_top + text_reach)) photo_bottom=$((page_h - box_bottom_margin))
    echo "photo boxes:${screen_w}x$((photo_bottom - photo_top))+0+$photo_top:1:0:0"
    echo "date lines:${screen_w}x${photo_top}+0+0:8:10%:$text_blocks"
    echo "captions and status line:${screen_w}x$((screen_h - photo_bottom))+0+$photo_bottom:8:10%:$text_blocks"
}

# How many 8 x 8 blocks of the captions band differ between two screenshots.
captions_difference() {
    local band
    band=$(first_page_bands | grep '^captions')
    IFS=: read -r _ geometry shrink fuzz _ <<<"$band"
    differing_pixels "$1" "$2" "$geometry" "$shrink" "$fuzz"
}

# Fails unless the screenshot $work/NAME.png shows the same first page as REFERENCE (by
# default $work/host.png, this machine's).
same_first_page() {
    local name=$1 reference=${2:-$work/host.png} shot="$work/$1.png" band count
    while read -r band; do
        IFS=: read -r label geometry shrink fuzz limit <<<"$band"
        count=$(differing_pixels "$reference" "$shot" "$geometry" "$shrink" "$fuzz")
        [[ "$count" =~ ^[0-9]+$ ]] || fail "$name: cannot compare the $label: $count"
        echo "   $label: $count differ (at most $limit)"
        if ((count > limit)); then
            mkdir -p "${MRL_TEST_KEEP:=/tmp/mrl-portable-album}"
            cp "$reference" "$MRL_TEST_KEEP/reference.png"
            cp "$shot" "$MRL_TEST_KEEP/$name.png"
            fail "$name: the $label differ from the reference first page" \
                "(screenshots kept in $MRL_TEST_KEEP)"
        fi
    done < <(first_page_bands)
}

# The demo album made portable at $1, as `make album` makes it. Uses the caller's `build`,
# `repo` and `fail`.
make_portable_demo_album() {
    local album=$1
    mkdir -p "$album"
    "$build/tools/mrl_make_demo_album" "$album" >"$work/make-demo.log" 2>&1 ||
        { cat "$work/make-demo.log" >&2; fail "the demo album could not be made"; }
    "$repo/scripts/make-album.sh" "$build" "$album" >"$work/make-album.log" 2>&1 ||
        { cat "$work/make-album.log" >&2; fail "make-album.sh could not make the album portable"; }
}

# The test systems' overlays (folders that root writes into) are listed in `scratches`; at the
# end a program still running inside one is ended by its process id, and the folders are
# removed as root. Uses the caller's `as_root`.
scratches=()
remove_scratch_systems() {
    local scratch
    for scratch in "${scratches[@]}"; do
        # Only a process still inside that system: its id may have been given out again.
        if [[ -s "$scratch/pid" ]]; then
            "${as_root[@]}" sh -c '[ "$(readlink "/proc/$1/root")" = "$2" ] && kill "$1"' \
                - "$(cat "$scratch/pid")" "$scratch/system" 2>/dev/null || true
        fi
        "${as_root[@]}" rm -rf --one-file-system "$scratch" || true
    done
}
