# Sourced by the end-to-end tests with their own arguments: the X session, failure reports,
# album folders and starting the program. Sets `program` (the built mrl.bin) and `skin` (the
# default skin's folder) from the first two arguments.
set -euo pipefail
program=$1 skin=$2
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xsession.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# An album folder with the skin, a copy of the program and an empty photo folder.
make_album_folder() {
    local album=$1
    mkdir -p "$album/mrl" "$album/pic"
    cp "$skin"/*.bmp "$album/mrl/"
    cp "$program" "$album/mrl.bin"
}

# Starts the X session (1024x768 unless a size is given) and makes `album`, an album folder in
# it.
start_album_session() {
    xsession_start "${1:-1024x768}"
    album=$XSESSION_DIR/album
    make_album_folder "$album"
}

# Runs a command (the arguments after LOG) in the background with its output in LOG, tracked
# for the session's cleanup, and waits up to 30 s for its first window: sets `pid` and
# `window`, which is empty when no window showed.
start_command() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 &
    pid=$!
    xsession_track "$pid"
    window=$(xsession_wait_window "$pid" 30)
}

# start_command for the mrl.bin of the album folder DIR: start_program DIR LOG.
start_program() { start_command "$2" "$1/mrl.bin"; }

# Clicks the viewer's editor button and waits for the editor to show: sets `editor` and its
# position `ex`, `ey`. Needs the program's `pid`, the `viewer` window and the screen's `height`,
# and the caller's `visible_windows` (a count).
open_editor() {
    # The tool bar's ninth button, after the slide show and enlarge buttons.
    xdotool mousemove 227 $((height - 18)) click 1
    local tries=0
    until (($(visible_windows) >= 2)); do
        ((tries++ > 50)) && fail "the editor did not open"
        sleep 0.2
    done
    editor=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$viewer" | head -n1)
    read -r ex ey < <(xdotool getwindowgeometry "$editor" |
        sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
}

# Clicks the editor at (x, y) of its client area, then lets it settle.
at() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; sleep 0.3; }

# Saves the album from the editor and closes it (saved, so nothing is asked); waits until only
# the viewer is left.
save_and_close_editor() {
    at 15 -7
    at 302 -7
    local tries=0
    until (($(visible_windows) == 1)); do
        ((tries++ > 50)) && fail "the editor did not close"
        sleep 0.2
    done
}

# Solid-colour 400 x 300 bitmaps "00.bmp", "01.bmp", ... in the album's photo folder, one per
# colour named, so file order is album order.
make_colour_photos() {
    local album=$1 i=0 colour
    shift
    for colour in "$@"; do
        convert -size 400x300 "xc:$colour" "BMP3:$album/pic/0$i.bmp"
        ((i += 1))
    done
}

declare -A rgb=([red]="srgb(255,0,0)" [lime]="srgb(0,255,0)" [blue]="srgb(0,0,255)"
    [yellow]="srgb(255,255,0)" [cyan]="srgb(0,255,255)" [orange]="srgb(255,165,0)")

# Waits until the page shows photos of these two colours in the middle of its two halves
# (both boxes are centred on their page halves); the screenshot stays in $XSESSION_DIR/shot.png.
# An optional third argument is the number of 0.2 s tries.
expect_page() {
    local width height left_x right_x middle_y seen tries=0
    read -r width height < <(xdotool getdisplaygeometry)
    left_x=$((width / 4)) right_x=$((width / 4 + width / 2)) middle_y=$((height / 2))
    local want="${rgb[$1]} ${rgb[$2]}"
    while :; do
        import -window root "$XSESSION_DIR/shot.png"
        seen=$(convert "$XSESSION_DIR/shot.png" -format \
            "%[pixel:p{$left_x,$middle_y}] %[pixel:p{$right_x,$middle_y}]" info:)
        [[ "$seen" == "$want" ]] && return 0
        ((tries++ > ${3:-50})) && fail "expected '$want', the screen shows '$seen'"
        sleep 0.2
    done
}

# Colours the JPEG page checks know by name.
declare -A near=([red]="255 0 0" [lime]="0 255 0" [blue]="0 0 255" [yellow]="255 255 0"
    [cyan]="0 255 255" [orange]="255 165 0")

# Like expect_page, for JPEG photos: waits until the page shows photos near these two colours
# (each channel within 8) in the middle of its halves, for at most $3 tries (50).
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
        ((tries++ > ${3:-50})) && fail "expected $1 $2, the screen shows '$seen'"
        sleep 0.2
    done
}
