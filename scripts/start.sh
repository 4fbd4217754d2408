#!/usr/bin/env bash
# Starts the built program: on the Photos library in the home folder, or,
# where there is none (any machine but a Mac), on a sample library kept in
# the user's cache folder, which the sample tool writes the first time.
#
#   bash scripts/start.sh <program> <make-sample-library> [arguments for the program...]
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: bash scripts/start.sh <program> <make-sample-library> [arguments...]" >&2
    exit 2
fi
program=$1
make_sample=$2
shift 2

library="$HOME/Pictures/Photos Library.photoslibrary"
# Anything there, even a link to a disk that is not plugged in, is the
# user's library; the program says what is wrong with it.
if [ -e "$library" ] || [ -L "$library" ]; then
    exec "$program" "$@"
fi

cache="${XDG_CACHE_HOME:-}"
[[ "$cache" == /* ]] || cache="$HOME/.cache"
sample="$cache/wendlecast-importer/sample-home"
if [ ! -e "$sample" ]; then
    # Written beside its place and moved there whole, so that an interrupted
    # run never leaves half a sample to start on next time.
    mkdir -p "$(dirname "$sample")"
    fresh=$(mktemp -d "$sample.XXXXXX")
    trap 'rm -rf "$fresh"' EXIT
    "$make_sample" "$fresh/home" >/dev/null
    mv -T "$fresh/home" "$sample"
    rm -rf "$fresh"
    trap - EXIT
fi

echo "Started on the sample library in $sample: there is no Photos library at $library, where a real one goes."
# X11 looks for its key in the home folder when XAUTHORITY is unset.
if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
    export XAUTHORITY="$HOME/.Xauthority"
fi
HOME="$sample" exec "$program" "$@"
