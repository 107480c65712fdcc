# Sourced by the end-to-end tests: the X session, failure reports and album folders.
# The caller sets `program` (the built mrl.bin) and `skin` (the default skin's folder).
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
