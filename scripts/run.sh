#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it: on the Photos
# library in the home folder, or, where there is none (any machine but a
# Mac), on a sample library kept in the user's cache folder (start.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
exec bash scripts/start.sh build/release/Wendlecast_Importer/wendlecast-importer \
    build/release/tools/make-sample-library/make-sample-library "$@"
