# Sourced by the headless demo and the end-to-end tests: a private X server with a window
# manager, ended together with everything the caller started in it.
# Usage: source scripts/xsession.sh; xsession_start [WIDTHxHEIGHT]; ...; (cleanup runs on exit)

XSESSION_PIDS=()

xsession_cleanup() {
    local pid
    for pid in "${XSESSION_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${XSESSION_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [[ -n "${XSESSION_DIR:-}" ]] && rm -rf "$XSESSION_DIR"
    return 0
}

xsession_track() { XSESSION_PIDS+=("$1"); }

xsession_start() {
    local size=${1:-1280x800}
    XSESSION_DIR=$(mktemp -d)
    trap xsession_cleanup EXIT
    mkdir -m 0700 "$XSESSION_DIR/runtime" "$XSESSION_DIR/tmp"
    export XDG_RUNTIME_DIR="$XSESSION_DIR/runtime"
    # The program keeps thumbnails in the temporary folder and asks about them at exit: a
    # private one keeps runs independent of the machine.
    export TMPDIR="$XSESSION_DIR/tmp"
    # -displayfd picks a free display, so parallel runs do not collide.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$XSESSION_DIR/display" \
        >"$XSESSION_DIR/xvfb.log" 2>&1 &
    xsession_track $!
    local tries=0
    while [[ ! -s "$XSESSION_DIR/display" ]]; do
        ((tries++ > 300)) && { echo "Xvfb did not start" >&2; cat "$XSESSION_DIR/xvfb.log" >&2; return 1; }
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$XSESSION_DIR/display")"
    openbox >"$XSESSION_DIR/openbox.log" 2>&1 &
    xsession_track $!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((tries++ > 300)) && { echo "openbox did not start" >&2; return 1; }
        sleep 0.1
    done
}

# Waits until the process shows a window; prints its id. Matching by process rather than by
# title: a title's bytes depend on the program's locale.
xsession_wait_window() {
    local pid=$1 timeout=${2:-20}
    timeout "$timeout" xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1
}

# Waits up to $2 seconds for a process to end; its exit status is returned.
xsession_wait_exit() {
    local pid=$1 timeout=${2:-10} waited=0
    while kill -0 "$pid" 2>/dev/null; do
        ((waited++ > timeout * 10)) && return 124
        sleep 0.1
    done
    wait "$pid"
}
