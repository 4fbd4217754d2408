#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: on the Photos
# library in the home folder, or, where there is none (any machine but a
# Mac), on a sample library kept in the user's cache folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release

program=build/release/Wendlecast_Importer/wendlecast-importer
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
    build/release/tools/make-sample-library/make-sample-library "$fresh/home" >/dev/null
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
