#!/usr/bin/env bash
# The portable album on real systems: minimal Debian 11, 12, 13 and testing, with nothing added
# (no Qt, no libjpeg, no fonts), each running the demo album from a read-only copy at a path
# with blanks and Cyrillic letters, as an ordinary user, on the host's X server. Each must show
# the same first page as the album run on this machine, end cleanly on Esc and write nothing
# into the album; without a display the program must say so and end with its own exit code.
# Arguments: the built mrl.bin, the default skin's folder, the build folder (where the album's
# runtime and the demo-album maker were built). Needs root for the systems and the mounts: runs
# `sudo -n` when not root, and fails, with the reason, where it cannot.
# MRL_TEST_SUITES overrides the systems (e.g. "bookworm" alone for a quick run).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../..")
source "$here/e2e_lib.sh" "$@"
source "$here/first_page_lib.sh"
build=${3:-$(dirname "$(dirname "$(realpath "$1")")")}
read -r -a suites <<<"${MRL_TEST_SUITES:-bullseye bookworm trixie testing}"

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo -n)

# The place of the album inside each system, as a disc mounted by a desktop.
place="/media/Мой альбом 2026"

echo "== the test systems: ${suites[*]}"
roots=$("$repo/scripts/test-roots.sh" "${suites[@]}") ||
    fail "the Debian test systems could not be made (reason above); this test needs them"
mapfile -t roots <<<"$roots"

xsession_start 1280x800
work=$XSESSION_DIR
display_number=${DISPLAY#:}
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

stop_everything() {
    remove_scratch_systems
    chmod -R u+w "$work/album" 2>/dev/null || true
    xsession_cleanup
}
trap stop_everything EXIT

echo "== the demo album, portable"
album="$work/album/Мой альбом 2026"
make_portable_demo_album "$album"
[[ -d "$album/mrl-runtime" ]] || fail "the album has no folder mrl-runtime"
# The first page's second photo as a phone's HEIC: the systems have no libheif, so the page
# matches only when the program opens the one the album carries.
heif-enc -q 90 -o "$album/pic/05-waterfall.heic" "$album/pic/05-waterfall.jpg" >/dev/null ||
    fail "heif-enc could not make the HEIC photo"
rm "$album/pic/05-waterfall.jpg"
sed -i "s/^Path=05-waterfall\\.jpg/Path=05-waterfall.heic/" "$album/mrl.lst"
grep -q '^Path=05-waterfall\.heic' "$album/mrl.lst" || fail "the list does not name the HEIC photo"
# As on a disc: everything readable by everyone, nothing writable.
chmod -R a+rX,a-w "$album"
album_files() { (cd "$album" && find . -printf '%p %s %T@ %m\n' | LC_ALL=C sort); }
album_files >"$work/album-files.txt"

echo "== on this machine (the reference first page)"
mkdir -m 0700 "$work/home"
show_first_page host env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin \
    TMPDIR="$TMPDIR" DISPLAY="$DISPLAY" LANG=C.UTF-8 TZ=UTC "$album/mrl.bin"
page_h=$(page_height "$work/host.png")
((page_h > screen_h - 80 && page_h < screen_h)) ||
    fail "the first page on this machine has no tool bar at its bottom (page height $page_h)"
album_files | diff -q "$work/album-files.txt" - >/dev/null || fail "host: files changed in the album"

run_in_root() { # root, scratch, display or ""
    "${as_root[@]}" unshare -m -n bash "$here/run_in_root.sh" "$1" "$2" "$album" "$place" "$3"
}

for i in "${!suites[@]}"; do
    suite=${suites[$i]} root=${roots[$i]}
    echo "== $suite: the album from a read-only copy at \"$place\""
    scratch=$(mktemp -d "$work/$suite.XXXX")
    scratches+=("$scratch")
    show_first_page "$suite" run_in_root "$root" "$scratch" "$DISPLAY"
    same_first_page "$suite"
    album_files | diff "$work/album-files.txt" - >&2 || fail "$suite: files changed in the album"
done

echo "== ${suites[0]}: without a display, and with a display that is not there"
absent=$((display_number + 100))
while [[ -e "/tmp/.X11-unix/X$absent" ]]; do ((absent += 1)); done
for display in "" ":$absent"; do
    scratch=$(mktemp -d "$work/no-display.XXXX")
    scratches+=("$scratch")
    status=0
    timeout 60 "${as_root[@]}" unshare -m -n bash "$here/run_in_root.sh" "${roots[0]}" "$scratch" \
        "$album" "$place" "$display" >"$scratch.out" 2>&1 || status=$?
    echo "   DISPLAY=\"$display\": exit status $status, $(head -n1 "$scratch.out")"
    [[ $status -eq 2 ]] ||
        { cat "$scratch.out" >&2; fail "DISPLAY=\"$display\": exit status $status, expected 2"; }
    grep -q DISPLAY "$scratch.out" ||
        { cat "$scratch.out" >&2; fail "DISPLAY=\"$display\": the message does not name DISPLAY"; }
done
echo "portable album: ${#suites[@]} systems show the first page"
