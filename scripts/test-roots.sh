#!/usr/bin/env bash
# Makes, or finds in its cache, a minimal Debian system per suite for the portable-album test:
# `debootstrap --variant=minbase` and nothing added (no X libraries, no fonts, no Qt), the least
# a desktop that opens the album can have. Prints each system's root folder, one a line.
# Usage: scripts/test-roots.sh SUITE...      (e.g. bullseye bookworm trixie testing)
# The cache lies outside the clone, in $MRL_TEST_ROOTS (default /var/cache/mrl-test-roots), and
# is shared by every clone on the machine. Making a root needs root: a user runs this through
# `sudo -n`, so it fails at once, with the reason, where sudo would ask for a password.
set -euo pipefail

cache=${MRL_TEST_ROOTS:-/var/cache/mrl-test-roots}
mirror=${MRL_DEBIAN_MIRROR:-http://deb.debian.org/debian}

die() {
    echo "test-roots: $*" >&2
    exit 1
}

[[ $# -gt 0 ]] || die "usage: $0 SUITE..."

if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || die "making the test systems needs root, and sudo is not installed"
    sudo -n true 2>/dev/null ||
        die "making the test systems needs root: run as root, or give this user sudo without a password"
    exec sudo -n env MRL_TEST_ROOTS="$cache" MRL_DEBIAN_MIRROR="$mirror" "$(realpath "$0")" "$@"
fi

export PATH="/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
command -v debootstrap >/dev/null ||
    die "debootstrap is not installed (scripts/setup.sh --test installs it)"

mkdir -p "$cache"
# One maker at a time: two test runs that both find a root missing must not both make it.
exec 9>"$cache/.lock"
flock 9

# Ends whatever an interrupted debootstrap left mounted inside a half-made root, deepest first,
# so that removing it cannot reach the host's /proc or /sys.
unmount_below() {
    local dir=$1 target
    awk -v dir="$dir" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo |
        sort -r | while read -r target; do
        umount -l "$target" || true
    done
}

make_root() {
    local suite=$1 root="$cache/$1" partial="$cache/$1.partial"
    # A root gets its final name only once debootstrap has finished; anything under the
    # partial name is a run that was interrupted, and is made again from the start.
    if [[ -e "$partial" ]]; then
        echo "test-roots: removing the half-made $suite system from an interrupted run" >&2
        unmount_below "$partial"
        rm -rf --one-file-system "$partial"
    fi
    wget -q -T 20 -t 2 -O /dev/null "$mirror/dists/$suite/Release" ||
        die "cannot reach the Debian mirror $mirror for '$suite' (no network?): the test systems cannot be made"
    echo "test-roots: making a minimal $suite system in $root (a few minutes, once)" >&2
    # In a mount namespace of its own: the /proc and /sys that debootstrap mounts in the new
    # system end with it, even when it is killed.
    if ! unshare -m debootstrap --variant=minbase "$suite" "$partial" "$mirror" \
        >"$cache/$suite.log" 2>&1; then
        tail -n 20 "$cache/$suite.log" >&2
        [[ -f "$partial/debootstrap/debootstrap.log" ]] && tail -n 20 "$partial/debootstrap/debootstrap.log" >&2
        unmount_below "$partial"
        die "debootstrap of '$suite' failed (log: $cache/$suite.log)"
    fi
    unmount_below "$partial"
    mv "$partial" "$root"
}

for suite in "$@"; do
    [[ "$suite" =~ ^[a-z0-9-]+$ ]] || die "not a suite name: '$suite'"
    [[ -x "$cache/$suite/usr/bin/env" ]] || make_root "$suite"
    echo "$cache/$suite"
done
