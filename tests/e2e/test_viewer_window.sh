#!/usr/bin/env bash
# The real program in a real X server: an album fills the screen and Esc ends the program;
# an empty album shows its message, hands the photo folder to the desktop and ends; so does an
# album without its skin folder after its message.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

make_album() { # folder, with photos?
    local album=$1
    make_album_folder "$album"
    if [[ $2 == yes ]]; then
        convert -size 640x480 gradient:skyblue-forestgreen "$album/pic/a.jpg"
        convert -size 300x400 xc:firebrick "$album/pic/b.bmp"
    fi
}

xsession_start 1024x768
work=$XSESSION_DIR

# A stand-in for the desktop's opener that records what it was asked to open.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >>"$work/opened.txt"
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

echo "== album with photos: full screen, Esc ends"
make_album "$work/album" yes
start_program "$work/album" "$work/album.log"
[[ -n "$window" ]] || fail "no viewer window"
sleep 1
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$WIDTH" == "$screen_w" && "$HEIGHT" == "$screen_h" && "$X" == 0 && "$Y" == 0 ]] ||
    fail "window is ${WIDTH}x${HEIGHT}+${X}+${Y}, screen ${screen_w}x${screen_h}"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key Escape
xsession_wait_exit "$pid" 10 || fail "Esc did not end the program"

echo "== empty album: message, photo folder opened, program ends"
make_album "$work/empty" no
start_program "$work/empty" "$work/empty.log"
box=$window
[[ -n "$box" ]] || fail "no message box"
[[ "$(xdotool getwindowname "$box")" == "Фотоальбом" ]] || fail "the message box has another title"
sleep 0.5
import -window root "$work/empty.png"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
xsession_wait_exit "$pid" 10 || fail "the program did not end after the message"
grep -q "/empty/pic" "$work/opened.txt" 2>/dev/null ||
    fail "the photo folder was not opened: $(cat "$work/opened.txt" 2>/dev/null)"
echo "== album without its skin folder: message, program ends"
make_album "$work/skinless" yes
rm -rf "$work/skinless/mrl"
start_program "$work/skinless" "$work/skinless.log"
box=$window
[[ -n "$box" ]] || fail "no message about the missing skin"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
xsession_wait_exit "$pid" 10 || fail "the program did not end after the missing-skin message"
echo PASS
