#!/usr/bin/env bash
# The album's web book in Debian's chromium and firefox-esr, headless: an album made with
# `make album` from photos with hostile names and captions, its first and last pages compared
# with the real program's pages on a 1920x1080 Xvfb screen, opened from a copy of the album
# folder; then a caption edit, after which writing the book again composes exactly one page.
# Usage: test_web_book.sh BUILD_DIR NODE_DIR BROWSER...
set -euo pipefail
build=$(realpath "$1")
node_dir=$2
shift 2
browsers=("$@")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
source "$here/../../scripts/xsession.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for browser in "${browsers[@]}"; do
    command -v "$([[ $browser == chromium ]] && echo chromium || echo firefox-esr)" >/dev/null ||
        fail "$browser is not installed (scripts/setup.sh --test installs it)"
done

xsession_start 1920x1080
work=$XSESSION_DIR/work
mkdir -p "$work"
album="$work/album"
mkdir -p "$album/pic"

# Photos: the first has a name no web page should take as markup or as a URL ("/" cannot be in
# a file name; "</script>" and "\\" go into a caption instead).
hostile_name=$'01 <b>&amp;"\'<script> Ёж 😀 (x) %41 #?.jpg'
convert -size 1600x1200 gradient:'#c04020-#2050c0' -fill '#f0e060' -draw 'circle 800,600 800,900' \
    -fill black -draw 'rectangle 100,100 400,300' "$album/pic/$hostile_name"
convert -size 900x1200 gradient:'#20a040-#f0f0f0' -fill '#402080' -draw 'rectangle 200,300 700,900' \
    "$album/pic/02-portrait.jpg"
convert -size 1200x800 radial-gradient:'#ffffff-#303030' "$album/pic/03 третье.jpg"
convert -size 640x480 gradient:'#ff8000-#0080ff' "BMP3:$album/pic/04.bmp"
convert -size 1000x1000 pattern:checkerboard -scale 1000x1000 "$album/pic/05.jpg"
i=0
for photo in "$album/pic/"*; do
    touch -d "2024-05-0$((++i)) 1$i:2$i:00" "$photo"
done

# The album list, UTF-8 with its mark: captions that break markup, scripts and INI alike.
hostile_caption=$'<img src=x onerror="window.pwned=1"> & </script> \\ он сказал "да" \'нет\' Ёж 😀'
{
    printf '\xEF\xBB\xBF[Info]\r\nProgram=Marivell v2.1\r\n'
    printf '[0]\r\nPath=pic\\%s\r\nText=%s\r\n' "$hostile_name" "$hostile_caption"
    printf '[1]\r\nPath=02-portrait.jpg\r\nText=Портрет\r\n'
    printf '[2]\r\nPath=pic\\03 третье.jpg\r\nText=Третье фото\r\n'
    printf '[3]\r\nPath=04.bmp\r\nText=\r\n'
    printf '[4]\r\nPath=05.jpg\r\nText=Последнее\r\n'
} >"$album/mrl.lst"

"$here/../../scripts/make-album.sh" "$build" "$album" >"$work/make-album.log" 2>&1 ||
    { cat "$work/make-album.log" >&2; fail "make album failed"; }
grep -q "страниц 3, составлено заново 3" "$work/make-album.log" ||
    { cat "$work/make-album.log" >&2; fail "make album did not write a book of 3 pages"; }
[[ -f "$album/index.html" && -f "$album/web-album/album.js" ]] || fail "no web book in $album"

# The program's own pages on a 1920x1080 screen: the first, then the last (End).
page_height=$(sed -n 's/.*"pageHeight":\([0-9]*\).*/\1/p' "$album/web-album/album.js")
"$album/mrl.bin" >"$work/program.log" 2>&1 &
program_pid=$!
xsession_track "$program_pid"
window=$(xsession_wait_window "$program_pid" 30)
[[ -n "$window" ]] || { cat "$work/program.log" >&2; fail "the program showed no window"; }
# A screenshot once two in a row agree: the page is composed and painted.
settled_shot() {
    local out=$1 tries=0
    import -window root "$work/a.png"
    while :; do
        sleep 0.5
        import -window root "$work/b.png"
        [[ $(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1) == 0 ]] && break
        mv "$work/b.png" "$work/a.png"
        ((tries++ > 40)) && fail "the program's screen did not settle"
    done
    convert "$work/b.png" -crop "1920x${page_height}+0+0" +repage "$out"
}
sleep 1
settled_shot "$work/program-first.png"
xdotool key --window "$window" End
sleep 1
settled_shot "$work/program-last.png"
kill "$program_pid"

# The browsers open a copy in another folder, as a recipient's stick would hold it.
copy="$work/копия альбома"
cp -a "$album" "$copy"
cat >"$work/expect.json" <<JSON
{"firstPagePng": "$work/program-first.png", "lastPagePng": "$work/program-last.png",
 "pageHeight": $page_height, "photoCount": 5, "staticElements": 37,
 "rightPhotoName": "02-portrait.jpg",
 "hostilePhotoName": $(node -e 'console.log(JSON.stringify(process.argv[1]))' "$hostile_name")}
JSON
for browser in "${browsers[@]}"; do
    node "$node_dir/web_book_check.mjs" "$browser" "$copy" "$work/expect.json" ||
        fail "$browser: the web book failed (screenshots of the program in $work)"
done

# One caption edited: writing the book again composes one page and keeps the others' files.
pages_before=$(grep -o '"image":"[^"]*"' "$album/web-album/album.js")
stat -c '%n %i %Y' "$album/web-album/pages/"* | sort >"$work/files-before"
sed -i 's/^Text=Третье фото/Text=Третье фото, подпись исправлена/' "$album/mrl.lst"
"$build/tools/mrl_make_web_book" "$album" >"$work/resave.log" 2>&1 ||
    { cat "$work/resave.log" >&2; fail "writing the book again failed"; }
grep -q "страниц 3, составлено заново 1:" "$work/resave.log" ||
    { cat "$work/resave.log" >&2; fail "a caption edit did not compose exactly one page"; }
pages_after=$(grep -o '"image":"[^"]*"' "$album/web-album/album.js")
changed=$(diff <(echo "$pages_before") <(echo "$pages_after") | grep -c '^>' || true)
[[ $changed == 1 ]] || fail "after one caption edit $changed pages have new images"
[[ $(sed -n 2p <<<"$pages_before") != $(sed -n 2p <<<"$pages_after") ]] ||
    fail "the edited caption's page (page 2) kept its image"
stat -c '%n %i %Y' "$album/web-album/pages/"* | sort >"$work/files-after"
kept=$(comm -12 "$work/files-before" "$work/files-after" | wc -l)
[[ $kept == 4 ]] || fail "the unchanged pages' four images were not kept untouched ($kept kept)"
echo "ok: a caption edit composed one page; the other pages' files stayed untouched"
