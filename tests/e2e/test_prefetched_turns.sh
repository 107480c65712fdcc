#!/usr/bin/env bash
# After the user has looked at a page for a moment, Right and Left show the right pages of an
# album of 24-megapixel photos (the pages beside the shown one are prepared meanwhile).
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session
i=0
for colour in red lime blue yellow; do
    convert -size 6000x4000 "xc:$colour" -quality 95 "$album/pic/0$i.jpg"
    ((i += 1))
done

start_program "$album" "$XSESSION_DIR/viewer.log"
[[ -n "$window" ]] || fail "no viewer window"
xdotool windowactivate --sync "$window" 2>/dev/null || true

expect_jpeg_page red lime
sleep 3 # the user looks at the page
xdotool key Right
expect_jpeg_page blue yellow
sleep 3
xdotool key Left
expect_jpeg_page red lime
xdotool key Escape
xsession_wait_exit "$pid" 10 || fail "Esc did not end the program"
echo PASS
