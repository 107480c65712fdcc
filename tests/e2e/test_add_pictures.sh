#!/usr/bin/env bash
# The editor's thumbnails look like their photos; two photos added from the add-pictures
# dialog are saved into the album list and shown by the viewer on the next page.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"

start_album_session

# Each photo has a centre of one colour in a frame of another, so a thumbnail that looks like
# its photo shows both, in their places.
framed_jpeg() {
    convert -size 1600x1200 "xc:$2" -fill "$3" -draw "rectangle 400,300 1199,899" \
        -quality 92 "$album/pic/$1"
}
framed_bitmap() {
    convert -size 400x300 "xc:$2" -fill "$3" -draw "rectangle 100,75 299,224" "BMP3:$album/pic/$1"
}
framed_jpeg 00.jpg black red
framed_jpeg 01.jpg white lime
framed_bitmap 02.bmp navy blue
framed_bitmap 03.bmp purple yellow
# The album holds the two JPEGs; the dialog offers the two bitmaps.
printf '[0]\r\nPath=pic\\00.jpg\r\nText=\r\n[1]\r\nPath=pic\\01.jpg\r\nText=\r\n' >"$album/mrl.lst"

declare -A rgb_of=([black]="0 0 0" [white]="255 255 255" [red]="255 0 0" [lime]="0 255 0"
    [navy]="0 0 128" [blue]="0 0 255" [purple]="128 0 128" [yellow]="255 255 0")

# Fails unless the screenshot's pixel at (x, y) is within JPEG noise of the named colour.
expect_colour() {
    local x=$1 y=$2 name=$3 what=$4 r g b want_r want_g want_b
    read -r r g b < <(convert "$XSESSION_DIR/shot.png" -format \
        "%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]\n" info:)
    read -r want_r want_g want_b <<<"${rgb_of[$name]}"
    local dr=$((r - want_r)) dg=$((g - want_g)) db=$((b - want_b))
    ((dr * dr + dg * dg + db * db <= 3 * 24 * 24)) ||
        fail "$what: ($x, $y) is rgb($r,$g,$b), expected $name"
}

# A list's thumbnail in row `row`: 30 x 30 at (1, row top + 1) of its viewport, which begins at
# (view_x, view_y) on the screen; rows are 32 pixels high. Centre and frame are checked.
expect_thumbnail() {
    local view_x=$1 view_y=$2 row=$3 frame=$4 centre=$5 what=$6
    local left=$((view_x + 1)) top=$((view_y + row * 32 + 1))
    expect_colour $((left + 15)) $((top + 15)) "$centre" "$what, row $row, centre"
    expect_colour $((left + 2)) $((top + 2)) "$frame" "$what, row $row, frame"
    expect_colour $((left + 27)) $((top + 27)) "$frame" "$what, row $row, frame"
}

# Takes screenshots until the checks in the named function pass (they are re-run with their
# failure report after ten seconds): painting can lag behind on a busy machine.
expect_screen() {
    local tries=0
    until import -window root "$XSESSION_DIR/shot.png" && ("$@") 2>/dev/null; do
        ((tries++ > 50)) && { "$@"; fail "$* did not fail on the last try"; }
        sleep 0.2
    done
}

# The top-left corner of a window's client area on the screen.
window_origin() {
    xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *\(-\?[0-9]*\).*/\1/p' | paste -sd' '
}

visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }

# Waits until the program shows `count` windows; prints the newest one (the last listed that
# is not among those given after the count).
wait_windows() {
    local count=$1 tries=0
    shift
    until (($(visible_windows | wc -l) == count)); do
        ((tries++ > 50)) && fail "expected $count windows of the program"
        sleep 0.2
    done
    local window known
    for window in $(visible_windows); do
        for known in "$@"; do [[ $window == "$known" ]] && continue 2; done
        echo "$window"
    done | tail -n1
}

start_program "$album" "$XSESSION_DIR/viewer.log"
viewer=$window
[[ -n "$viewer" ]] || fail "no viewer window"
read -r width height < <(xdotool getdisplaygeometry)
sleep 1

# The editor button: the tool bar's ninth button, after the slide show and enlarge buttons.
xdotool mousemove 227 $((height - 18)) click 1
editor=$(wait_windows 2 "$viewer")
read -r ex ey < <(window_origin "$editor")
click_editor() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; sleep 0.3; }
# Its photo list's viewport, under the tool bar and the list's title.
list_x=$((ex + 1)) list_y=$((ey + 43))

editor_shows_album() {
    expect_thumbnail $list_x $list_y 0 black red "editor"
    expect_thumbnail $list_x $list_y 1 white lime "editor"
}
expect_screen editor_shows_album

# The add button, the tool bar's seventh.
click_editor 158 13
dialog=$(wait_windows 3 "$viewer" "$editor")
read -r dx dy < <(window_origin "$dialog")
click_dialog() { xdotool mousemove $((dx + $1)) $((dy + $2)) click "${3:-1}"; sleep 0.3; }
# The dialog's list is at (8, 16) with a one-pixel frame.
dialog_offers_bitmaps() {
    expect_thumbnail $((dx + 9)) $((dy + 17)) 0 navy blue "dialog"
    expect_thumbnail $((dx + 9)) $((dy + 17)) 1 purple yellow "dialog"
    # Only the photos the album does not hold are offered: the third row is the list's white.
    expect_colour $((dx + 9 + 16)) $((dy + 17 + 64 + 16)) white "dialog, below the offered photos"
}
expect_screen dialog_offers_bitmaps

# Extended selection (the default): a click on the first row and a shift-click on the second.
click_dialog 100 33
xdotool keydown shift
click_dialog 100 65
xdotool keyup shift
click_dialog 45 316 # "Добавить"
wait_windows 2 "$viewer" >/dev/null

editor_shows_added() {
    expect_thumbnail $list_x $list_y 2 navy blue "editor after adding"
    expect_thumbnail $list_x $list_y 3 purple yellow "editor after adding"
}
expect_screen editor_shows_added

click_editor 15 13  # save
click_editor 302 13 # close the editor: saved, so nothing is asked
wait_windows 1 >/dev/null

list=$(tr -d '\r' <"$album/mrl.lst")
expected=$'[2]\nPath=pic\\02.bmp\nText=\n[3]\nPath=pic\\03.bmp\nText='
[[ "$list" == *"$expected" ]] || fail "mrl.lst does not end with the added photos: $list"

# The viewer starts over on the first page (the two JPEGs, centred on the page halves); the
# next one shows the added photos.
viewer_shows_first_page() {
    expect_colour $((width / 4)) $((height / 2)) red "viewer, left half"
    expect_colour $((width * 3 / 4)) $((height / 2)) lime "viewer, right half"
}
expect_screen viewer_shows_first_page
xdotool key Right
expect_page blue yellow
echo PASS
