#!/usr/bin/env bash
# The album written to a FAT stick starts from it with `sh autorun.sh`, as a person starts it
# from a file manager, where the stick cannot start programs: the portable demo album is
# written to a FAT32 image by the editor's write command, the stick is mounted again read-only
# and noexec, and the album started from it shows the same first page as the album it was
# written from. So does a copy whose files lost their execute bits, as on a FAT stick that a
# desktop mounts without them.
# Arguments: the built mrl.bin, the default skin's folder, the build folder. Mounting needs
# root (`sudo -n` when not root); the FAT image is mounted through the kernel, or through
# FUSE (fusefat) where the kernel has no FAT driver, and the test fails, with the reason, where
# neither can.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../..")
source "$here/e2e_lib.sh" "$@"
source "$here/first_page_lib.sh"
build=${3:-$(dirname "$(dirname "$(realpath "$1")")")}

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo -n)
mkfs_vfat=$(PATH=$PATH:/usr/sbin:/sbin command -v mkfs.vfat) ||
    fail "mkfs.vfat (dosfstools) is not installed"

xsession_start 1280x800
work=$XSESSION_DIR
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
stick="$work/stick"
mkdir -p "$stick"
unmount_stick() {
    mountpoint -q "$stick" || return 0
    fusermount -u "$stick" 2>/dev/null || "${as_root[@]}" umount "$stick"
}
# Mounts the image with the given options ("rw" or "ro,noexec"), through the kernel or FUSE.
mount_stick() {
    unmount_stick
    if "${as_root[@]}" mount -o "loop,$1,uid=$(id -u),gid=$(id -g)" "$work/stick.img" "$stick" \
        2>/dev/null; then
        return 0
    fi
    local fuse=$1
    [[ $fuse == rw ]] && fuse=rw+
    "${as_root[@]}" fusefat -o "$fuse,allow_other" "$work/stick.img" "$stick" >/dev/null 2>&1 || true
    # fusefat may say it mounted when it could not: the mount point tells.
    mountpoint -q "$stick" ||
        fail "neither the kernel (vfat) nor fusefat could mount a FAT image here"
}
stop_everything() {
    unmount_stick || true
    xsession_cleanup
}
trap stop_everything EXIT

echo "== the demo album, portable"
album="$work/album"
make_portable_demo_album "$album"

echo "== a FAT32 stick"
truncate -s 400M "$work/stick.img"
"$mkfs_vfat" -F 32 -n ALBUM "$work/stick.img" >/dev/null
mount_stick rw

echo "== the editor writes the album to the stick"
start_command "$work/writer.log" "$album/mrl.bin"
viewer=$window
[[ -n "$viewer" ]] || { cat "$work/writer.log" >&2; fail "the album did not start"; }
height=$screen_h
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
sleep 1
open_editor
at 242 -7
tries=0
until (($(visible_windows) == 3)); do
    ((tries++ > 50)) && fail "the folder dialog did not open"
    sleep 0.2
done
sleep 0.5
xdotool type --delay 20 "$stick"
xdotool key Return
# The closing note ("... Флешку можно извлечь.") is the third window again.
tries=0
until [[ -f "$stick/autorun.sh" ]] && (($(visible_windows) == 3)); do
    ((tries++ > 600)) && fail "the album was not written to the stick: $(ls "$stick")"
    sleep 0.2
done
import -window root "$work/written.png"
xdotool key Return
kill "$pid"
xsession_wait_exit "$pid" 10 || true
# The editor's thumbnails would make the next starts ask at exit whether to delete them.
rm -rf "$TMPDIR/mrl"
for file in mrl.bin mrl.lst autorun.sh mrl-runtime/mrl mrl-runtime/lib/ld-linux-x86-64.so.2; do
    cmp -s "$album/$file" "$stick/$file" || fail "$file was not written whole"
done

echo "== the album where it was made (the reference first page)"
mkdir -m 0700 "$work/home"
run_plainly() { env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin TMPDIR="$TMPDIR" \
    DISPLAY="$DISPLAY" LANG=C.UTF-8 TZ=UTC "$@"; }
show_first_page host run_plainly "$album/mrl.bin"
page_h=$(page_height "$work/host.png")

echo "== sh autorun.sh from the stick, mounted read-only and noexec"
mount_stick ro,noexec
mount | grep -F "$stick" | grep -q noexec || fail "the stick is not mounted noexec: $(mount | grep -F "$stick")"
[[ ! -x "$stick/mrl.bin" ]] || fail "mrl.bin may be executed from the noexec stick"
show_first_page stick run_plainly sh "$stick/autorun.sh"
same_first_page stick
leftovers=$(find "$TMPDIR" -maxdepth 1 -name 'mrl-album.*')
[[ -z "$leftovers" ]] || fail "the start left its private copy behind: $leftovers"

echo "== sh autorun.sh from a copy whose files lost their execute bits"
cp -R --preserve=timestamps "$stick" "$work/no-x"
chmod -R a-x+X "$work/no-x"
[[ ! -x "$work/no-x/mrl.bin" ]] || fail "the copy kept its execute bits"
show_first_page no-x run_plainly sh "$work/no-x/autorun.sh"
same_first_page no-x
echo "stick autorun: the album starts from a stick that cannot run programs"
if [[ -n "${MRL_TEST_KEEP:-}" ]]; then
    mkdir -p "$MRL_TEST_KEEP"
    cp "$work"/*.png "$MRL_TEST_KEEP/"
fi
