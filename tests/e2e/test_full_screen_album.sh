#!/usr/bin/env bash
# Inside the full-screen view the real program goes on through the album with Right, zooms
# around the pointer with the wheel and moves the zoomed photo by dragging; after Esc the book
# shows the page of the photo seen last. Checked on screenshots by the colours of the photos:
# the third photo is red on its left half and yellow on its right, so zoom and drag move the
# border between them.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session
make_colour_photos "$album" blue lime red cyan
convert -size 200x300 xc:red -size 200x300 xc:yellow +append "BMP3:$album/pic/02.bmp"

start_program "$album" "$XSESSION_DIR/viewer.log"
[[ -n "$window" ]] || fail "no viewer window"
xdotool windowactivate --sync "$window" 2>/dev/null || true

keep() { [[ -z "${MRL_E2E_KEEP:-}" ]] || cp "$XSESSION_DIR/shot.png" "$MRL_E2E_KEEP/$1.png"; }
# Waits until the colours at the points are the expected ones: expect "colours" points...
expect() {
    local want=$1 seen format="" point tries=0
    shift
    for point in "$@"; do format+="%[pixel:p{$point}] "; done
    while :; do
        import -window root "$XSESSION_DIR/shot.png"
        seen=$(convert "$XSESSION_DIR/shot.png" -format "${format% }" info:)
        [[ "$seen" == "$want" ]] && return 0
        ((tries++ > 50)) && fail "expected '$want' at $*, the screen shows '$seen'"
        sleep 0.2
    done
}

read -r width height < <(xdotool getdisplaygeometry)
((width == 1024 && height == 768)) || fail "the checks below are for a 1024 x 768 screen"
red=${rgb[red]} yellow=${rgb[yellow]} blue=${rgb[blue]} lime=${rgb[lime]} cyan=${rgb[cyan]}
expect_page blue lime

echo "double click on the left photo, then Right twice"
xdotool mousemove 256 384 click --repeat 2 --delay 60 1
# A 400 x 300 photo fills the 1024 x 768 screen.
expect "$blue $blue $blue" 2,2 512,384 1021,765
keep 1-blue
xdotool key Right
expect "$lime $lime" 2,2 1021,765
xdotool key Right
# Fitted, the border between red and yellow is at x = 512.
expect "$red $red $yellow $yellow" 2,384 500,384 524,384 700,384
keep 2-split

echo "two wheel notches up at x = 256: the border moves to 256 + 256 * 1.25^2 = 656"
xdotool mousemove 256 384 click 4
sleep 0.2
xdotool click 4
expect "$red $red $yellow" 2,384 640,384 672,384
keep 3-zoomed

echo "dragged 200 pixels to the left: the border is at 456"
xdotool mousemove 700 384 mousedown 1
xdotool mousemove 650 384
xdotool mousemove 550 384
xdotool mousemove 500 384 mouseup 1
expect "$red $red $yellow $yellow" 2,384 440,384 472,384 1021,384
keep 4-dragged

echo "Esc: the book is at the second page, red and yellow on the left, cyan on the right"
xdotool key Escape
expect "$red $yellow $cyan" 216,384 296,384 768,384
keep 5-book
kill -0 "$pid" 2>/dev/null || fail "the program ended with the view"
xdotool key Escape
xsession_wait_exit "$pid" 10 || fail "Esc did not end the program"
echo PASS
