#!/usr/bin/env bash
# The caption font travels with the album. The demo album, made portable, has its captions set
# in a face that no album carries (Z003, from Debian's URW fonts); a save in the editor copies
# that face into the album's font folder. On a minimal Debian system with no fonts at all the
# read-only album then shows the same captions as on this machine, and the same album without
# its font folder shows other ones there (so the comparison does see the face).
# Arguments: the built mrl.bin, the default skin's folder, the build folder. Needs root for the
# system and its mounts (`sudo -n` when not root) and fails, with the reason, where it cannot.
# MRL_TEST_SUITES: the first system named is used (bookworm when unset).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../..")
source "$here/e2e_lib.sh" "$@"
source "$here/first_page_lib.sh"
build=${3:-$(dirname "$(dirname "$(realpath "$1")")")}
read -r -a suites <<<"${MRL_TEST_SUITES:-bookworm}"
suite=${suites[0]}

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo -n)
place="/media/Альбом со шрифтом"

face=$(fc-match --format='%{file}' 'Z003')
[[ "$(fc-match --format='%{family}' 'Z003')" == Z003 && "$face" == /usr/share/fonts/* ]] ||
    fail "the face Z003 is not installed (Debian's fonts-urw-base35; scripts/setup.sh --test)"

echo "== the test system: $suite"
root=$("$repo/scripts/test-roots.sh" "$suite") ||
    fail "the Debian test system could not be made (reason above); this test needs it"

xsession_start 1280x800
work=$XSESSION_DIR
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

stop_everything() {
    remove_scratch_systems
    chmod -R u+w "$work/albums" 2>/dev/null || true
    xsession_cleanup
}
trap stop_everything EXIT

echo "== the demo album, portable, with its captions in Z003"
album="$work/albums/Альбом"
make_portable_demo_album "$album"
printf '[Pic]\r\nFont=204,-16777208,-32,Z003,d,24,0\r\n' >"$album/mrl.ini"

echo "== the editor's save copies the face into the album"
start_command "$work/editor.log" "$album/mrl.bin"
viewer=$window
[[ -n "$viewer" ]] || { cat "$work/editor.log" >&2; fail "the album did not start"; }
height=$screen_h
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
sleep 1
open_editor
xdotool key ctrl+s
carried="$album/fonts/$(basename "$face")"
tries=0
until cmp -s "$face" "$carried"; do
    ((tries++ > 50)) && fail "the save did not copy $face into the album: $(ls -R "$album/fonts" 2>&1)"
    sleep 0.2
done
echo "   $(basename "$face"): carried"
kill "$pid"
xsession_wait_exit "$pid" 10 || true
# The editor's thumbnails would make the next starts ask at exit whether to delete them.
rm -rf "$TMPDIR/mrl"

# The same album without its font folder, and both as on a disc.
bare="$work/albums/Без шрифта"
cp -a "$album" "$bare"
rm -rf "$bare/fonts"
chmod -R a+rX,a-w "$work/albums"

echo "== on this machine, which has the face (the reference first page)"
mkdir -m 0700 "$work/home"
show_first_page host env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin \
    TMPDIR="$TMPDIR" DISPLAY="$DISPLAY" LANG=C.UTF-8 TZ=UTC "$album/mrl.bin"
page_h=$(page_height "$work/host.png")

run_in_root() { # name, album
    local scratch
    scratch=$(mktemp -d "$work/$1.XXXX")
    scratches+=("$scratch")
    show_first_page "$1" "${as_root[@]}" unshare -m -n bash "$here/run_in_root.sh" "$root" \
        "$scratch" "$2" "$place" "$DISPLAY"
}

echo "== $suite, which has no fonts: the album with its font folder"
run_in_root "$suite" "$album"
same_first_page "$suite"

echo "== $suite: the same album without its font folder"
run_in_root "$suite-bare" "$bare"
count=$(captions_difference "$work/host.png" "$work/$suite-bare.png")
echo "   captions and status line: $count differ (more than $text_blocks expected)"
((count > text_blocks)) ||
    fail "without its font folder the album's captions look the same: the comparison cannot see the face"
echo "carried font: the captions are drawn in Z003 on $suite"
if [[ -n "${MRL_TEST_KEEP:-}" ]]; then
    mkdir -p "$MRL_TEST_KEEP"
    cp "$work"/*.png "$MRL_TEST_KEEP/"
fi
