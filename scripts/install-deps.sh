#!/usr/bin/env bash
# Installs what building, running and testing Wendlecast Importer needs on
# Debian 12. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev libgl-dev libvulkan-dev
  # The face pictures are decoded by the JPEG library itself.
  libjpeg62-turbo-dev
  # Qt's Gui package looks for XKB on every configure, for the keyboard
  # handling of its private module, and says so when it is missing.
  libxkbcommon-dev
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev libqt6svg6 qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qttest
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file
  dbus-daemon
  # A virtual X server for the window tests that need a desktop's platform
  # theme, which only the xcb platform loads.
  xvfb
  # The accessibility bus, for the window test with a screen reader listening.
  at-spi2-core
  fonts-noto-color-emoji fonts-noto-cjk
  # Qt's own texts in the desktop's language: the save dialog's buttons and labels.
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
