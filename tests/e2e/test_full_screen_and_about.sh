#!/usr/bin/env bash
# A double click on the left photo shows it full screen (checked on pixels of a solid-colour
# photo), Esc closes the view; the About box opens from its tool button, scrolls its credits
# (two screenshots differ) and closes with Enter.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session
# A portrait photo: full screen it takes the whole height and 512 of the 1024 columns.
convert -size 200x300 xc:blue "BMP3:$album/pic/1.bmp"
convert -size 300x200 xc:lime "BMP3:$album/pic/2.bmp"

start_program "$album" "$XSESSION_DIR/viewer.log"
[[ -n "$window" ]] || fail "no viewer window"
xdotool windowactivate --sync "$window" 2>/dev/null || true

shot() { import -window root "$XSESSION_DIR/shot.png"; }
pixels() { # the colours at the given x,y points of a fresh screenshot
    local format="" point
    for point in "$@"; do format+="%[pixel:p{$point}] "; done
    shot
    convert "$XSESSION_DIR/shot.png" -format "${format% }" info:
}
# Waits until the colours at the points are the expected ones: expect "colours" points...
expect() {
    local want=$1 seen tries=0
    shift
    while :; do
        seen=$(pixels "$@")
        [[ "$seen" == "$want" ]] && return 0
        ((tries++ > 50)) && fail "expected '$want' at $*, the screen shows '$seen'"
        sleep 0.2
    done
}

read -r width height < <(xdotool getdisplaygeometry)
left_x=$((width / 4)) right_x=$((width / 4 + width / 2)) middle_y=$((height / 2))
blue="srgb(0,0,255)" lime="srgb(0,255,0)" black="srgb(0,0,0)"
expect "$blue $lime" "$left_x,$middle_y" "$right_x,$middle_y"

echo "double click on the left photo"
xdotool mousemove "$left_x" "$middle_y" click --repeat 2 --delay 60 1
# Drawn 512 x 768 at x = 256: the photo's edges and the black bands beside it.
expect "$blue $blue $blue $blue $black $black" \
    "256,0" "767,767" "512,384" "300,5" "255,384" "768,384"
echo "Esc closes the view"
xdotool key Escape
expect "$blue $lime" "$left_x,$middle_y" "$right_x,$middle_y"
kill -0 "$pid" 2>/dev/null || fail "the program ended with the view"

echo "the About box from its tool button"
# The tool bar runs along the bottom; its buttons come in a fixed order from the left edge.
about_x=${MRL_E2E_ABOUT_X:-261}
about_y=$((height - 12))
xdotool mousemove "$about_x" "$about_y" click 1
about=""
for _ in $(seq 50); do
    for candidate in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry "$candidate" | sed -n 's/.*Geometry: //p')
        [[ "$geometry" == "505x303" ]] && about=$candidate
    done
    [[ -n "$about" ]] && break
    sleep 0.2
done
[[ -n "$about" ]] || fail "no About window after a click at $about_x,$about_y"
eval "$(xdotool getwindowgeometry --shell "$about")"
# The credits area: 343 x 247 at (153, 9) in the window.
crop="343x247+$((X + 153))+$((Y + 9))"
sleep 1
shot
convert "$XSESSION_DIR/shot.png" -crop "$crop" +repage "$XSESSION_DIR/credits1.png"
sleep 0.5
shot
convert "$XSESSION_DIR/shot.png" -crop "$crop" +repage "$XSESSION_DIR/credits2.png"
[[ -n "${MRL_E2E_KEEP:-}" ]] && cp "$XSESSION_DIR"/shot.png "$XSESSION_DIR"/credits*.png "$MRL_E2E_KEEP"/
differing=$(compare -metric AE "$XSESSION_DIR/credits1.png" "$XSESSION_DIR/credits2.png" null: 2>&1 || true)
[[ "$differing" =~ ^[0-9]+$ ]] && ((differing > 0)) || fail "the credits do not scroll ($differing)"
colours=$(convert "$XSESSION_DIR/credits2.png" -format %k info:)
((colours > 2)) || fail "no credits text in the About box"

echo "Enter closes it"
xdotool windowactivate --sync "$about" 2>/dev/null || true
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$about" || break
    sleep 0.2
done
xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$about" && fail "Enter did not close the About box"
kill -0 "$pid" 2>/dev/null || fail "the program ended with the About box"

xdotool key Escape
xsession_wait_exit "$pid" 10 || fail "Esc did not end the program"
echo PASS
