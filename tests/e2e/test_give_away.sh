#!/usr/bin/env bash
# Making an album and giving it away without a terminal: from an album's editor a new album is
# made in an empty folder and opened, which restarts the program on it with its editor open;
# two photos from a folder outside the album are added with the editor's file dialog, a
# caption typed, the album saved with Ctrl+S and written to another folder; the written album
# then starts from there and shows its first page.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session
convert -size 400x300 "xc:red" "BMP3:$album/pic/00.bmp"
# xdotool types Latin letters reliably; other scripts are covered by the widget tests.
trip="$XSESSION_DIR/Trip to the sea"
new_album="$XSESSION_DIR/Family album"
mkdir -p "$trip" "$XSESSION_DIR/stick" "$new_album"
convert -size 400x300 "xc:lime" "BMP3:$trip/01.bmp"
convert -size 400x300 "xc:blue" "BMP3:$trip/02.bmp"
touch -d '2019-07-01 12:00' "$trip/01.bmp"

start_program "$album" "$XSESSION_DIR/viewer.log"
viewer=$window
[[ -n "$viewer" ]] || fail "no viewer window"
read -r width height < <(xdotool getdisplaygeometry)
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
# Waits until the program shows `count` windows.
wait_for_windows() {
    local tries=0
    until (($(visible_windows) == $1)); do
        ((tries++ > 75)) && { import -window root "${E2E_FAIL_SHOT:-/dev/null}" 2>/dev/null; fail "$2"; }
        sleep 0.2
    done
}

sleep 1
open_editor
sleep 0.5

# The new-album button: the folder dialog takes the (empty) folder, the question whether to
# open the new album is answered yes.
at 265 -7
wait_for_windows 3 "the new-album folder dialog did not open"
sleep 0.5
xdotool type --delay 20 "$new_album"
xdotool key Return
tries=0
until [[ -f "$new_album/mrl.bin" && -f "$new_album/mrl/l.bmp" && -d "$new_album/pic" ]] &&
    (($(visible_windows) == 3)); do
    ((tries++ > 100)) && fail "the new album was not made: $(ls -R "$new_album")"
    sleep 0.2
done
old_pid=$pid
xdotool key Return
# The album closes as at any exit: it offers to delete the thumbnails its editor made.
tries=0
while kill -0 "$old_pid" 2>/dev/null; do
    ((tries++ > 75)) && fail "the album did not close to open the new one"
    for question in $(xdotool search --onlyvisible --pid "$old_pid" --name '^Confirm$' 2>/dev/null); do
        xdotool windowactivate --sync "$question" key Return 2>/dev/null || true
    done
    sleep 0.2
done
[[ -z "$(ls -A "$album/pic" | grep -vx 00.bmp)" && ! -e "$album/mrl.lst" ]] ||
    fail "the album it was made from changed: $(ls -A "$album" "$album/pic")"

# The program restarts on the new album with its editor open over the viewer.
tries=0
until pid=$(pgrep -n -f -x "$new_album/mrl.bin") && (($(visible_windows) == 2)); do
    ((tries++ > 100)) && fail "the new album did not open with its editor"
    sleep 0.2
done
xsession_track "$pid"
sleep 1
editor=""
for candidate in $(xdotool search --onlyvisible --pid "$pid"); do
    read -r w _ < <(xdotool getwindowgeometry "$candidate" |
        sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    ((w < width)) && editor=$candidate
done
[[ -n "$editor" ]] || fail "the new album shows no editor"
read -r ex ey < <(xdotool getwindowgeometry "$editor" |
    sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
album=$new_album

# The photos-from-disk button beside the add button opens a file dialog: the folder, then
# both photos by name.
at 183 -7
wait_for_windows 3 "the file dialog did not open"
sleep 0.5
xdotool type --delay 20 "$trip"
xdotool key Return
sleep 0.5
xdotool type --delay 20 '"01.bmp" "02.bmp"'
xdotool key Return
wait_for_windows 2 "the file dialog did not close"
tries=0
until [[ -f "$album/pic/01.bmp" && -f "$album/pic/02.bmp" ]]; do
    ((tries++ > 50)) && fail "the photos were not copied into pic: $(ls -R "$album/pic")"
    sleep 0.2
done
[[ $(stat -c %Y "$album/pic/01.bmp") == $(stat -c %Y "$trip/01.bmp") ]] ||
    fail "the copy did not keep the photo's time"
sleep 0.5

# The first added photo is highlighted: its caption, then Ctrl+S.
at 555 275
xdotool type --delay 30 "Sea"
xdotool key ctrl+s
sleep 0.5
tr -d '\r' <"$album/mrl.lst" | grep -q "Text=Sea" || fail "Ctrl+S did not save the caption"

# Write the album: the folder dialog takes the path, the closing note is answered.
at 242 -7
wait_for_windows 3 "the folder dialog did not open"
sleep 0.5
xdotool type --delay 20 "$XSESSION_DIR/stick"
xdotool key Return
tries=0
until grep -q "Sea" "$XSESSION_DIR/stick/mrl.lst" 2>/dev/null && (($(visible_windows) == 3)); do
    ((tries++ > 100)) && fail "the album was not written: $(ls -R "$XSESSION_DIR/stick")"
    sleep 0.2
done
xdotool key Return
for file in mrl.bin mrl.lst mrl/l.bmp pic/01.bmp pic/02.bmp; do
    cmp -s "$album/$file" "$XSESSION_DIR/stick/$file" || fail "$file was not written whole"
done
kill "$pid"
xsession_wait_exit "$pid" 10 || true

# The written album starts on its own.
start_program "$XSESSION_DIR/stick" "$XSESSION_DIR/stick.log"
[[ -n "$window" ]] || fail "the written album did not start"
expect_page lime blue
