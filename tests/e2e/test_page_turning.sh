#!/usr/bin/env bash
# The real program turns pages on Right, Left, End, Home and runs the slide show on Space:
# checked on screenshots, by the colour in the middle of each photo box.
# Arguments: the built mrl.bin, the folder with the default skin.
set -euo pipefail
program=$1 skin=$2
source "$(dirname "$(realpath "$0")")/e2e_lib.sh"

xsession_start 1024x768
album=$XSESSION_DIR/album
make_album_folder "$album"
# Six photos of distinct colours; file names sort in album order.
colours=(red lime blue yellow cyan orange)
for i in "${!colours[@]}"; do
    convert -size 400x300 "xc:${colours[$i]}" "BMP3:$album/pic/0$i.bmp"
done

"$album/mrl.bin" >"$XSESSION_DIR/viewer.log" 2>&1 &
pid=$!
xsession_track $pid
window=$(xsession_wait_window "$pid" 30)
[[ -n "$window" ]] || fail "no viewer window"
xdotool windowactivate --sync "$window" 2>/dev/null || true

# The page is the screen less the tool bar; both boxes are centred on their page halves.
read -r width height < <(xdotool getdisplaygeometry)
left_x=$((width / 4)) right_x=$((width / 4 + width / 2)) middle_y=$((height / 2))

page_colours() {
    import -window root "$XSESSION_DIR/shot.png"
    convert "$XSESSION_DIR/shot.png" -format \
        "%[pixel:p{$left_x,$middle_y}] %[pixel:p{$right_x,$middle_y}]" info:
}

declare -A rgb=([red]="srgb(255,0,0)" [lime]="srgb(0,255,0)" [blue]="srgb(0,0,255)"
    [yellow]="srgb(255,255,0)" [cyan]="srgb(0,255,255)" [orange]="srgb(255,165,0)")

# Waits until the two photos of the page show.
expect_page() {
    local want="${rgb[$1]} ${rgb[$2]}" seen tries=0
    while :; do
        seen=$(page_colours)
        [[ "$seen" == "$want" ]] && return 0
        ((tries++ > ${3:-50})) && fail "expected '$want', the screen shows '$seen'"
        sleep 0.2
    done
}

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
