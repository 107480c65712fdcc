#!/usr/bin/env bash
# Installs what the project needs on Debian or Ubuntu, one apt-get call for whatever is
# missing and nothing when everything is there.
# Usage: scripts/setup.sh [--test] [--bench] [PACKAGE...]
# Without a flag: what building the program and running its demo album need. --test adds the
# test tools, --bench the benchmark tools; further names are installed as well.
set -euo pipefail

run_packages=(
    # build
    cmake g++ make pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev libjpeg-dev libexif-dev libfontconfig-dev
    # photos from phones and the web (HEIC/HEIF/AVIF, WebP, PNG) and their colour profiles
    libheif-dev libwebp-dev libpng-dev liblcms2-dev
    # run: the X11 platform plugin, the faces the program asks for, Qt's Russian texts
    qt6-qpa-plugins libxcursor1 fonts-liberation2 fonts-comfortaa fonts-dejavu-core fonts-noto-color-emoji
    qt6-translations-l10n
    # the headless demo: a private X server with a window manager, and its screenshot
    xvfb openbox xdotool x11-utils imagemagick
)
test_packages=(
    libgtest-dev xauth file
    # writing an album to a FAT stick: an image made and mounted through FUSE where the kernel
    # has no FAT driver
    dosfstools fusefat
    # a caption face that no album carries, to see it travel with a written album
    fonts-urw-base35
    # media that fail (read errors, vanishing files, slow reads): the tests' own FUSE file system
    fuse3 libfuse3-dev
    # camera photos with an EXIF orientation for the end-to-end tests
    libimage-exiftool-perl
    # HEIC/HEIF/AVIF and WebP photos made at test time by real encoders
    libheif-examples libavif-bin webp
    # the desktop wallpaper: the settings tools of each desktop, tested on a private bus
    dbus dbus-daemon libglib2.0-bin dconf-gsettings-backend dconf-service
    gsettings-desktop-schemas mate-desktop-common cinnamon-desktop-data
    xfconf libxfconf-0-3 hsetroot
    # the portable album on minimal Debian systems of several releases
    debootstrap
    # xlat, which drives the real program and counts its pages in the long slide-show run
    libx11-dev libxtst-dev libxdamage-dev libxfixes-dev
    # the web book in real browsers, headless (driven from Node.js, below)
    chromium firefox-esr
)
bench_packages=(
    libbenchmark-dev time
    # the thumbnail maker the thumbnail cache is measured against
    libvips-tools
    # xlat, which times the real program from input to repaint
    libx11-dev libxtst-dev libxdamage-dev libxfixes-dev
    # the wallpaper changes of the long slide-show run
    hsetroot
)

packages=("${run_packages[@]}")
for argument in "$@"; do
    case "$argument" in
    --test)
        packages+=("${test_packages[@]}")
        # Node.js and npm may come from elsewhere (NodeSource's nodejs carries npm): Debian's
        # packages only where the commands are missing.
        command -v node >/dev/null || packages+=(nodejs)
        command -v npm >/dev/null || packages+=(npm)
        ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    *) packages+=("$argument") ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# A fresh machine may have no package lists yet.
for package in "${missing[@]}"; do
    if ! apt-cache show "$package" >/dev/null 2>&1; then
        echo "Updating the package lists..."
        "${as_root[@]}" apt-get update -q
        break
    fi
done

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
