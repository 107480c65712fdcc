#!/usr/bin/env bash
# Assembles the demo album in BUILD/demo, a portable album like any other, and starts the viewer on it. Without a display the
# viewer runs under Xvfb with openbox, a screenshot goes to BUILD/demo-screenshot.png and the
# script stops.
set -euo pipefail
build=$(realpath "${1:-build}")
here=$(dirname "$(realpath "$0")")
demo="$build/demo"

"$build/tools/mrl_make_demo_album" "$demo"
"$here/make-album.sh" "$build" "$demo" >/dev/null

# The album speaks Russian; show the dates that way too unless the user's locale is a real one.
viewer_env=()
case "${LC_ALL:-${LC_TIME:-${LANG:-}}}" in
"" | C | C.* | POSIX) viewer_env=(LC_TIME=ru_RU.UTF-8) ;;
esac

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec env "${viewer_env[@]}" "$demo/mrl.bin"
fi

source "$here/xsession.sh"
xsession_start 1280x800
env "${viewer_env[@]}" "$demo/mrl.bin" >"$build/demo.log" 2>&1 &
viewer=$!
xsession_track $viewer
if [[ -z "$(xsession_wait_window $viewer 30)" ]]; then
    echo "The viewer did not show a window; see $build/demo.log" >&2
    exit 1
fi
sleep 2 # let the first page settle
import -window root "$build/demo-screenshot.png"
echo "$build/demo-screenshot.png"
