#!/usr/bin/env bash
# The real program turns pages on Right, Left, End, Home and runs the slide show on Space:
# checked on screenshots, by the colour in the middle of each photo box.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session
make_colour_photos "$album" red lime blue yellow cyan orange

start_program "$album" "$XSESSION_DIR/viewer.log"
[[ -n "$window" ]] || fail "no viewer window"
xdotool windowactivate --sync "$window" 2>/dev/null || true

expect_page red lime
xdotool key Right
expect_page blue yellow
xdotool key End
expect_page cyan orange
xdotool key Left
expect_page blue yellow
xdotool key Home
expect_page red lime
echo "slide show: a page every five seconds"
xdotool key space
expect_page blue yellow 60
xdotool key Right # page keys do nothing while the show runs
sleep 0.5
expect_page blue yellow
xdotool key space
xdotool key Right
expect_page cyan orange
xdotool key Escape
xsession_wait_exit "$pid" 10 || fail "Esc did not end the program"
echo PASS
