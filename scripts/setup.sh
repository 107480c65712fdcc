#!/usr/bin/env bash
# Installs what building, running and testing the program need on Debian or Ubuntu.
# One apt-get call for whatever is missing; nothing when everything is there.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev libjpeg-dev
    libgtest-dev libbenchmark-dev
    # run: the X11 platform plugin and the faces the program asks for
    qt6-qpa-plugins fonts-liberation2 fonts-comfortaa fonts-dejavu-core
    # end-to-end tests and the headless demo
    xvfb xauth openbox xdotool x11-utils imagemagick
    # the desktop wallpaper: the settings tools of each desktop, tested on a private bus
    dbus dbus-daemon libglib2.0-bin dconf-gsettings-backend dconf-service
    gsettings-desktop-schemas mate-desktop-common cinnamon-desktop-data
    xfconf libxfconf-0-3 hsetroot
    # benchmarks: the thumbnail maker the thumbnail cache is measured against
    libvips-tools
)
packages+=("$@")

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
