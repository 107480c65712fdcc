#!/usr/bin/env bash
# A phone photo held upright is stored lying on its side with an EXIF Orientation of 6: the
# real program's page shows it standing, its top half at the top of the photo box.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session
# Upright 300 x 400: red above, blue below. Stored turned a quarter to the left, so the
# upright top lies at the stored left edge.
convert -size 200x300 xc:red -size 200x300 xc:blue +append -quality 95 "$album/pic/phone.jpg"
exiftool -q -n -overwrite_original -Orientation=6 "$album/pic/phone.jpg"
[[ $(exiftool -n -s3 -Orientation "$album/pic/phone.jpg") == 6 ]] || fail "no orientation written"

start_program "$album" "$XSESSION_DIR/viewer.log"
[[ -n "$window" ]] || fail "no viewer window"

# The colour at (x, y) of a screenshot as "r g b".
colour_at() {
    convert "$XSESSION_DIR/shot.png" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}
# Whether "r g b" is within 40 of the wanted components.
near() {
    local r g b wr wg wb
    read -r r g b <<<"$1"
    read -r wr wg wb <<<"$2"
    ((${r} - wr < 40 && wr - r < 40 && g - wg < 40 && wg - g < 40 && b - wb < 40 && wb - b < 40))
}

# Standing, the photo fills the box's height (from y 80 to about 646); lying, it would be a
# 432 x 324 band around the middle, leaving the top and bottom of the box to the paper.
read -r width height < <(xdotool getdisplaygeometry)
x=$((width / 4))
tries=0
while :; do
    import -window root "$XSESSION_DIR/shot.png"
    top=$(colour_at "$x" 150)
    bottom=$(colour_at "$x" 580)
    near "$top" "255 0 0" && near "$bottom" "0 0 255" && break
    ((tries++ > 50)) && fail "expected red above and blue below, the screen shows '$top' and '$bottom'"
    sleep 0.2
done
xdotool key Escape
xsession_wait_exit "$pid" 10 || fail "Esc did not end the program"
echo PASS
