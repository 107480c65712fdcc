#!/usr/bin/env bash
# From the viewer, the album editor: the last photo moved to the top, a caption typed, the
# album saved and the editor closed; the viewer starts over on the new first page, and the
# album list holds the new order and caption.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

# xsession_start gives the program a private TMPDIR, so the thumbnail question at exit is ours.
start_album_session
make_colour_photos "$album" red lime blue

start_program "$album" "$XSESSION_DIR/viewer.log"
viewer=$window
[[ -n "$viewer" ]] || fail "no viewer window"

read -r width height < <(xdotool getdisplaygeometry)
left_x=$((width / 4))
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# Share of light pixels in the band under the left photo where its caption goes.
caption_light() {
    convert "$XSESSION_DIR/shot.png" -crop 240x40+$((left_x - 120))+$((height * 83 / 100)) \
        -colorspace Gray -threshold 30% -format "%[fx:mean]" info:
}

expect_page red lime
[[ $(caption_light) == 1 ]] || fail "a caption shows before any was written"
open_editor

sleep 0.5
at 95 103  # the third row, the blue photo
at 49 -7   # move to the top
at 555 275 # the caption box
xdotool type --delay 30 "Blue sea"
sleep 0.3
save_and_close_editor

expect_page blue red
cp "$XSESSION_DIR/shot.png" "$XSESSION_DIR/after-edit.png"
[[ $(caption_light) != 1 ]] || fail "the new caption does not show on the first page"
list=$(tr -d '\r' <"$album/mrl.lst")
expected=$'[0]\nPath=pic\\02.bmp\nText=Blue sea\n[1]\nPath=pic\\00.bmp\nText=\n[2]\nPath=pic\\01.bmp\nText='
[[ "$list" == *"$expected"* ]] || fail "mrl.lst does not hold the new order: $list"
[[ "$list" == "[Info]"* ]] || fail "mrl.lst does not begin with Info: $list"
grep -q "OPEN=mrl.bin" "$album/Autorun.inf" || fail "Autorun.inf was not written"

# The editor left thumbnails in this album's sub-folder of the temporary folder: Esc asks
# whether to delete them, and Enter answers with the default, Yes. Another album's stay.
thumbnails=$(find "$TMPDIR/mrl" -mindepth 1 -maxdepth 1 -name 'album-*' -type d)
[[ -n "$thumbnails" && -d "$thumbnails" ]] ||
    fail "the editor made no thumbnails in $TMPDIR/mrl/album-*: $(ls -R "$TMPDIR/mrl" 2>&1)"
mkdir -p "$TMPDIR/mrl/album-another"
touch "$TMPDIR/mrl/album-another/a.bmp"
xdotool key Escape
sleep 1
xdotool key Return
xsession_wait_exit "$pid" 10 || fail "the program did not end after the thumbnail question"
[[ ! -e "$thumbnails" ]] || fail "the thumbnails were not deleted"
[[ -f "$TMPDIR/mrl/album-another/a.bmp" ]] || fail "another album's thumbnails were deleted"
[[ -n "${E2E_KEEP_SHOT:-}" ]] && cp "$XSESSION_DIR/after-edit.png" "$E2E_KEEP_SHOT"
echo PASS
