#!/usr/bin/env bash
# A portable album on this machine: started through its launcher from a read-only folder whose
# path has blanks and Cyrillic letters, through a symbolic link and from another working
# folder, it shows its pages, writes nothing into its folder, and hands the programs it starts
# the environment it was started with; without a display it ends with a clear message. Making
# the album again brings its program up to date and leaves the user's files as they were; the
# photos it copies keep their dates, and a new album gets the icon its autorun file names.
# Arguments: the built mrl.bin, the folder with the default skin.
source "$(dirname "$(realpath "$0")")/e2e_lib.sh" "$@"
here=$(dirname "$(realpath "$0")")
build=$(dirname "$(dirname "$(realpath "$program")")")

xsession_start 1024x768
work=$XSESSION_DIR

# A stand-in for the desktop's opener that records its environment.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
env >"$work/opener-env.txt"
echo "\$@" >>"$work/opened.txt"
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

echo "== a read-only album with photos, started through a link from elsewhere"
album="$work/Мой альбом 2026"
"$here/../../scripts/make-album.sh" "$build" "$album" >/dev/null
[[ -x "$album/mrl.bin" && -d "$album/mrl-runtime" ]] || fail "no portable album made"
file "$album/mrl.bin" | grep -q "statically linked" || fail "the launcher is not static"
make_colour_photos "$album" red lime
chmod -R a-w "$album"
before=$(find "$album" | sort | md5sum)
ln -s "$album/mrl.bin" "$work/link-to-album"
mkdir -p "$work/elsewhere"
start_command "$work/album.log" env -C "$work/elsewhere" "$work/link-to-album"
[[ -n "$window" ]] || fail "no viewer window: $(cat "$work/album.log")"
expect_page red lime
[[ "$(readlink "/proc/$pid/exe")" == "$album/mrl-runtime/lib/ld-linux-x86-64.so.2" ]] ||
    fail "the program does not run through the album's loader: $(readlink "/proc/$pid/exe")"
if grep -v "$album" "/proc/$pid/maps" | grep -E '\.so' | grep -qvE 'vdso|/memfd:|fontconfig'; then
    fail "libraries from outside the album: $(grep -v "$album" "/proc/$pid/maps" | grep -oE "/[^ ]+\.so[^ ]*" | sort -u)"
fi
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key Escape
xsession_wait_exit "$pid" 10 || fail "Esc did not end the program"
[[ "$(find "$album" | sort | md5sum)" == "$before" ]] || fail "the album folder changed"
chmod -R u+w "$album"

echo "== an empty album hands the photo folder to the host's opener with the host's environment"
empty="$work/empty album"
"$here/../../scripts/make-album.sh" "$build" "$empty" >/dev/null
export FONTCONFIG_FILE=/etc/fonts/fonts.conf MRL_HOST_MARK=kept
start_command "$work/empty.log" env -u QT_QPA_PLATFORM -u QT_PLUGIN_PATH "$empty/mrl.bin"
box=$window
[[ -n "$box" ]] || fail "no message box: $(cat "$work/empty.log")"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
xsession_wait_exit "$pid" 10 || fail "the program did not end after the message"
grep -q "empty%20album/pic" "$work/opened.txt" || fail "the photo folder was not opened: $(cat "$work/opened.txt" "$work/empty.log" 2>&1)"
grep -q "^MRL_HOST_MARK=kept$" "$work/opener-env.txt" || fail "the opener lost the environment"
grep -q "^FONTCONFIG_FILE=/etc/fonts/fonts.conf$" "$work/opener-env.txt" ||
    fail "the opener got another FONTCONFIG_FILE"
if grep -E "^(MRL_PROGRAM_FILE|MRL_HOST_LD_PRELOAD|MRL_HOST_GLIBC_TUNABLES|GLIBC_TUNABLES|QT_QPA_PLATFORM|QT_PLUGIN_PATH|LD_LIBRARY_PATH)=" \
    "$work/opener-env.txt"; then
    fail "the album's own settings reached the program it started"
fi
unset FONTCONFIG_FILE MRL_HOST_MARK

echo "== making an album again replaces the program, keeps photos, list, settings and skin"
mkdir -p "$work/more/trip"
convert -size 64x48 xc:blue "$work/more/trip/sea.jpg"
touch -d "2011-03-09 07:08:36" "$work/more/trip/sea.jpg"
file "$empty/icon.ico" | grep -q "MS Windows icon resource" ||
    fail "no icon file beside the autorun description: $(file "$empty/icon.ico")"
printf 'my icon' >"$empty/icon.ico"
printf 'mine' >"$empty/mrl.lst"
printf '[Options]\r\nStayOnTop=1\r\n' >"$empty/mrl.ini"
printf 'my own page' >"$empty/mrl/l.bmp"
printf 'stale' >"$empty/mrl-runtime/lib/leftover.so"
"$here/../../scripts/make-album.sh" "$build" "$empty" "$work/more" >/dev/null
[[ "$(cat "$empty/mrl.lst")" == mine && "$(cat "$empty/mrl/l.bmp")" == "my own page" ]] ||
    fail "the album's own files were replaced"
grep -q StayOnTop=1 "$empty/mrl.ini" || fail "the settings were replaced"
[[ -f "$empty/pic/trip/sea.jpg" ]] || fail "the photos were not copied with their folders"
[[ "$(stat -c %Y "$empty/pic/trip/sea.jpg")" == "$(stat -c %Y "$work/more/trip/sea.jpg")" ]] ||
    fail "the copied photo lost its date: $(stat -c %y "$empty/pic/trip/sea.jpg")"
[[ "$(cat "$empty/icon.ico")" == "my icon" ]] || fail "the album's own icon was replaced"
[[ ! -e "$empty/mrl-runtime/lib/leftover.so" ]] || fail "the old runtime folder was kept"
cmp -s "$empty/mrl.bin" "$build/album-launcher" || fail "the program file was not replaced"

echo "== no display: a clear message and exit code 2"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$empty/mrl.bin" >"$work/nodisplay.log" 2>&1 || status=$?
[[ $status == 2 ]] || fail "exit code $status without a display: $(cat "$work/nodisplay.log")"
grep -q "DISPLAY" "$work/nodisplay.log" || fail "no message about the display"
status=0
DISPLAY=:4242 "$empty/mrl.bin" >"$work/baddisplay.log" 2>&1 || status=$?
[[ $status == 2 ]] || fail "exit code $status with an unreachable display: $(cat "$work/baddisplay.log")"
grep -q "DISPLAY" "$work/baddisplay.log" || fail "no message about the display"
echo PASS
