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

declare -A near=([red]="255 0 0" [lime]="0 255 0" [blue]="0 0 255" [yellow]="255 255 0")

# Like expect_page, for JPEG photos: each channel within 8 of the named colour.
expect_jpeg_page() {
    local width height left_x right_x middle_y tries=0
    read -r width height < <(xdotool getdisplaygeometry)
    left_x=$((width / 4)) right_x=$((width / 4 + width / 2)) middle_y=$((height / 2))
    while :; do
        import -window root "$XSESSION_DIR/shot.png"
        local seen
        seen=$(convert "$XSESSION_DIR/shot.png" -format \
            "%[fx:int(255*p{$left_x,$middle_y}.r)] %[fx:int(255*p{$left_x,$middle_y}.g)] %[fx:int(255*p{$left_x,$middle_y}.b)] %[fx:int(255*p{$right_x,$middle_y}.r)] %[fx:int(255*p{$right_x,$middle_y}.g)] %[fx:int(255*p{$right_x,$middle_y}.b)]" info:)
        local want=(${near[$1]} ${near[$2]}) got=($seen) close=1 k
        for k in 0 1 2 3 4 5; do
            ((${got[k]} - ${want[k]} > 8 || ${want[k]} - ${got[k]} > 8)) && close=0
        done
        ((close)) && return 0
        ((tries++ > 50)) && fail "expected $1 $2, the screen shows '$seen'"
        sleep 0.2
    done
}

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
