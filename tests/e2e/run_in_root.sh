#!/usr/bin/env bash
# Starts an album's mrl.bin inside a minimal Debian system the way a desktop user would: as an
# ordinary user (nobody), from a read-only copy of the album, with the host's X server reached
# only through its socket. Runs as root inside a mount and network namespace of its own
# (`unshare -m -n`), so every mount ends with the program and nothing reaches the host; the
# cached system itself is never written: it lies under a throw-away overlay.
# Usage: run_in_root.sh ROOT SCRATCH ALBUM PLACE [DISPLAY]
#   ROOT     the system's folder (scripts/test-roots.sh)
#   SCRATCH  an empty folder for the overlay; the program's process id is written to SCRATCH/pid
#   ALBUM    the album folder on the host, mounted read-only at PLACE inside the system
#   DISPLAY  the X display to use; none when absent or empty
# The exit status is the program's own: the script ends by becoming it.
set -euo pipefail
root=$1 scratch=$2 album=$3 place=$4 display=${5:-}

[[ $(id -u) -eq 0 ]] || { echo "run_in_root.sh: needs root" >&2; exit 125; }
[[ "$(readlink /proc/self/ns/mnt)" != "$(readlink /proc/1/ns/mnt)" ]] ||
    { echo "run_in_root.sh: run it through unshare -m, not in the host's namespace" >&2; exit 125; }

system=$scratch/system
mkdir -p "$scratch/upper" "$scratch/overlay-work" "$system"
mount -t overlay overlay \
    -o "lowerdir=$root,upperdir=$scratch/upper,workdir=$scratch/overlay-work" "$system"
mount -t proc proc "$system/proc"
mount -t sysfs -o ro sysfs "$system/sys"
mount --rbind /dev "$system/dev"
mount -t tmpfs -o mode=1777 tmpfs "$system/tmp"

# The X server's socket is the only way out: the network namespace has no other.
mkdir "$system/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$system/tmp/.X11-unix"

# The album as on a disc: mounted read-only, at a path with blanks and Cyrillic letters.
mkdir -p "$system$place"
mount --bind "$album" "$system$place"
mount -o remount,ro,bind "$system$place"

install -d -o 65534 -g 65534 -m 0700 "$system/tmp/home"
environment=(HOME=/tmp/home USER=nobody LOGNAME=nobody PATH=/usr/local/bin:/usr/bin:/bin
    LANG=C.UTF-8 TZ=UTC)
[[ -n "$display" ]] && environment+=("DISPLAY=$display")

echo $$ >"$scratch/pid"
exec chroot --userspec=65534:65534 "$system" /usr/bin/env -i "${environment[@]}" "$place/mrl.bin"
