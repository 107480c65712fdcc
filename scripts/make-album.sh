#!/usr/bin/env bash
# Makes a portable album, or brings an existing one up to date: the program file, its runtime
# folder and any missing skin piece are put in; photos, album list and settings stay as they
# are. PHOTOS, when given, is copied into the album's photo folder (existing files are kept).
# Then the web book (index.html and web-album/) is written for the album as it now stands.
# Usage: scripts/make-album.sh BUILD_DIR ALBUM_DIR [PHOTOS_DIR]
set -euo pipefail
build=$(realpath "$1")
album=$2
photos=${3:-}
runtime="$build/album-runtime"
launcher="$build/album-launcher"
web_book="$build/tools/mrl_make_web_book"

if [[ ! -x "$launcher" || ! -x "$runtime/mrl" ]]; then
    echo "No album runtime in $build: build the album_bundle target first." >&2
    exit 1
fi
if [[ ! -x "$web_book" ]]; then
    echo "No web book writer in $build: build the mrl_make_web_book target first." >&2
    exit 1
fi
if [[ -n "$photos" && ! -d "$photos" ]]; then
    echo "No photo folder $photos." >&2
    exit 1
fi
mkdir -p "$album"
album=$(realpath "$album")

# The runtime folder is replaced whole: a new copy beside the old one, then swapped.
rm -rf "$album/.mrl-runtime.new" "$album/.mrl-runtime.old"
cp -R "$runtime" "$album/.mrl-runtime.new"
if [[ -e "$album/mrl-runtime" ]]; then
    mv "$album/mrl-runtime" "$album/.mrl-runtime.old"
fi
mv "$album/.mrl-runtime.new" "$album/mrl-runtime"
rm -rf "$album/.mrl-runtime.old"

cp "$launcher" "$album/.mrl.bin.new"
chmod 0755 "$album/.mrl.bin.new"
mv -f "$album/.mrl.bin.new" "$album/mrl.bin"

# An album's own skin and icon stay; only missing pieces come from the default ones.
mkdir -p "$album/mrl" "$album/pic"
cp -n "$build"/skin/*.bmp "$album/mrl/"
if [[ ! -e "$album/icon.ico" && -f "$build/album-icon.ico" ]]; then
    cp "$build/album-icon.ico" "$album/icon.ico"
fi
# The page's date line is the photo file's modification time: copies keep it.
if [[ -n "$photos" ]]; then
    cp -Rn --preserve=timestamps "$photos"/. "$album/pic/"
fi
"$web_book" "$album"
echo "$album"
