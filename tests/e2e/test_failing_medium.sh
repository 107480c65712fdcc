#!/usr/bin/env bash
# The real program on an album whose medium crawls (the tests' own FUSE file system): while
# a read of a photo of the next page is held up for a minute and a half in the background,
# the window still shows and turns the other pages, and Esc ends the program within a few
# seconds; a photo whose read fails half-way gets its message and leaves the page shown.
# Arguments: the built mrl.bin, the folder with the default skin, the build folder.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"
failing_fs=$3/tests/mrl_failing_fs
[[ -x "$failing_fs" ]] || fail "the test file system $failing_fs is not built"

xsession_start 1024x768
source_dir=$XSESSION_DIR/stick
stick=$XSESSION_DIR/mnt
rules=$XSESSION_DIR/rules
mkdir -p "$source_dir" "$stick"
make_album_folder "$source_dir/album"
i=0
for colour in red lime blue yellow cyan orange; do
    convert -size 1200x900 "xc:$colour" -quality 95 "$source_dir/album/pic/0$i.jpg"
    ((i += 1))
done

# The rules take effect at once: the file is replaced in one step.
set_rules() {
    printf '%s\n' "$@" >"$rules.new"
    mv "$rules.new" "$rules"
}
set_rules

# Mounts the stick: as ourselves where FUSE lets us, else through sudo (without a password, as
# `make test` sets up), where the file system gives up root once mounted. True once mounted.
mount_stick() {
    "$@" "$failing_fs" "$source_dir" "$stick" "$rules" "${@:+-o}" "${@:+allow_other}" \
        >"$XSESSION_DIR/fs.log" 2>&1 &
    fs_pid=$!
    xsession_track "$fs_pid"
    local tries=0
    until mountpoint -q "$stick"; do
        kill -0 "$fs_pid" 2>/dev/null || return 1
        ((tries++ > 300)) && return 1 # 30 s: a loaded machine is slow to mount
        sleep 0.1
    done
}
if ! mount_stick && { ((EUID == 0)) || ! mount_stick sudo -n; }; then
    fail "the test file system (FUSE) cannot be mounted here: $(cat "$XSESSION_DIR/fs.log")"
fi
# Unmounted before the session's folder goes, whatever the outcome.
unmount_stick() {
    set_rules
    fusermount3 -u "$stick" 2>/dev/null || umount -l "$stick" 2>/dev/null ||
        sudo -n umount -l "$stick" 2>/dev/null || true
}
trap 'unmount_stick; xsession_cleanup' EXIT

echo "== a read held up in the background: the window answers, Esc ends the program"
# Every read of the next page's left photo takes a minute and a half: a scratched disc.
set_rules "delay album/pic/02.jpg 90"
start_program "$stick/album" "$XSESSION_DIR/viewer.log"
[[ -n "$window" ]] || fail "no viewer window"
xdotool windowactivate --sync "$window" 2>/dev/null || true
expect_jpeg_page red lime
# The next page is prepared in the background at once; wait until its read is held up.
tries=0
until grep -q "delaying a read of album/pic/02.jpg" "$XSESSION_DIR/fs.log"; do
    ((tries++ > 100)) && fail "the next page was not read in the background"
    sleep 0.1
done
held_since=$SECONDS
xdotool key End
expect_jpeg_page cyan orange 25
xdotool key Home
expect_jpeg_page red lime 25
xdotool key Escape
xsession_wait_exit "$pid" 8 ||
    fail "Esc did not end the program within 8 s while a read was held up"
((SECONDS - held_since < 90)) || fail "the program ended only when the read was over"

echo "== a photo whose read fails half-way: its message, the page before stays"
size=$(stat -c %s "$source_dir/album/pic/02.jpg")
set_rules "eio album/pic/02.jpg $((size / 2))"
start_program "$stick/album" "$XSESSION_DIR/viewer2.log"
[[ -n "$window" ]] || fail "no viewer window"
viewer=$window
xdotool windowactivate --sync "$viewer" 2>/dev/null || true
expect_jpeg_page red lime
xdotool key Right
box=
for _ in $(seq 50); do
    box=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$viewer" | head -n1 || true)
    [[ -n "$box" ]] && break
    sleep 0.2
done
[[ -n "$box" ]] || fail "no message about the photo that could not be read"
sleep 0.5
import -window root "$XSESSION_DIR/eio.png"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
expect_jpeg_page red lime
xdotool windowactivate --sync "$viewer" 2>/dev/null || true
xdotool key End
expect_jpeg_page cyan orange
xdotool key Escape
xsession_wait_exit "$pid" 8 || fail "Esc did not end the program"
echo PASS
