#!/usr/bin/env bash
# In the album editor, a row is dragged to another place with the mouse: it moves there and
# stays highlighted, and the caption typed next lands in it, as the saved album list shows.
# Done downwards (dropped below a row) with no row selected before, then upwards (dropped
# above a row).
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session
make_colour_photos "$album" red lime blue yellow

start_program "$album" "$XSESSION_DIR/viewer.log"
viewer=$window
[[ -n "$viewer" ]] || fail "no viewer window"
expect_page red lime

read -r width height < <(xdotool getdisplaygeometry)
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
open_editor
# Rows are 32 pixels high; the middle of row k lies at this height in the editor.
row_y() { echo $((39 + 32 * $1)); }

# Button down on row $1, moves, button up on row $2 at $3 pixels below its middle.
press_move_release() {
    xdotool mousemove $((ex + 200)) $((ey + $(row_y "$1")))
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mousemove $((ex + 200)) $((ey + $(row_y "$1") + 12))
    sleep 0.2
    xdotool mousemove $((ex + 200)) $((ey + $(row_y "$2") + $3))
    sleep 0.3
    xdotool mousemove $((ex + 201)) $((ey + $(row_y "$2") + $3))
    sleep 0.3
    xdotool mouseup 1
    sleep 0.4
}

# The rows painted in the selected grey, each read at one point of its background.
highlighted_rows() {
    import -window root "$XSESSION_DIR/shot.png"
    local k rows=""
    for k in 0 1 2 3; do
        # Just above the row's lower edge: below the label, right of the thumbnail.
        local colour
        colour=$(convert "$XSESSION_DIR/shot.png" -format \
            "%[pixel:p{$((ex + 380)),$((ey + $(row_y "$k") + 13))}]" info:)
        [[ "$colour" == "srgb(128,128,128)" ]] && rows+="$k "
    done
    echo "${rows% }"
}

sleep 0.5
press_move_release 0 2 10 # below row 2: red goes after blue
seen=$(highlighted_rows)
[[ "$seen" == 2 ]] || fail "after a drag from row 0 to row 2, rows '$seen' are highlighted"
cp "$XSESSION_DIR/shot.png" "$XSESSION_DIR/after-drag.png"
at 555 275 # the caption box
xdotool type --delay 30 "Dragged"
sleep 0.3

press_move_release 3 1 -10 # above row 1: yellow goes before blue
seen=$(highlighted_rows)
[[ "$seen" == 1 ]] || fail "after a drag from row 3 to row 1, rows '$seen' are highlighted"
at 555 275
xdotool type --delay 30 "Up"
sleep 0.3

save_and_close_editor

list=$(tr -d '\r' <"$album/mrl.lst")
expected=$'[0]\nPath=pic\\01.bmp\nText=\n[1]\nPath=pic\\03.bmp\nText=Up\n[2]\nPath=pic\\02.bmp\nText=\n[3]\nPath=pic\\00.bmp\nText=Dragged'
[[ "$list" == *"$expected"* ]] || fail "the rows did not move or the captions did not land in them: $list"

xdotool key Escape
sleep 1
xdotool key Return
xsession_wait_exit "$pid" 10 || fail "the program did not end after the thumbnail question"
[[ -n "${E2E_KEEP_SHOT:-}" ]] && cp "$XSESSION_DIR/after-drag.png" "$E2E_KEEP_SHOT"
echo PASS
