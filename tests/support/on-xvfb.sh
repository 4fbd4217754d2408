#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, on the xcb platform: what
# a desktop's platform theme needs, which the offscreen platform never loads.
#
#   bash on-xvfb.sh [--kdeglobals <file>] <command> [arguments...]
#
# With --kdeglobals, the command runs as on a KDE Plasma desktop whose colour
# settings are that file: Qt's KDE platform theme reads it from a fresh
# configuration folder, which also takes whatever else gets written there.
# The server picks a free display itself (-displayfd), so that tests run side
# by side never race for one.
set -euo pipefail
kdeglobals=
if [ "${1:-}" = "--kdeglobals" ]; then
    kdeglobals=$2
    shift 2
fi
if [ $# -lt 1 ]; then
    echo "usage: bash on-xvfb.sh [--kdeglobals <file>] <command> [arguments...]" >&2
    exit 2
fi

work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if [ -n "$kdeglobals" ]; then
    mkdir "$work/config"
    cp "$kdeglobals" "$work/config/kdeglobals"
    export XDG_CONFIG_HOME="$work/config"
    export XDG_CURRENT_DESKTOP=KDE
    export KDE_SESSION_VERSION=5
fi

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" \
    2>"$work/server.log" &
server=$!
display=
if ! read -r -t 20 display <"$work/display" || [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
