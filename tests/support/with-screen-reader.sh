#!/usr/bin/env bash
# Runs a command the way a screen reader user's desktop runs the program: on
# an X server of its own (Xvfb), with a private session bus on which the
# accessibility bus starts as it does on a desktop, and with Qt's bridge to
# it switched on. The command registers its own event listener, as a
# screen reader always has one.
#
#   with-screen-reader.sh <command> [arguments...]
set -euo pipefail

scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The X server picks a free display and names it on a file descriptor.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp \
  3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 20 display <"$scratch/display"; then
  echo "with-screen-reader.sh: Xvfb did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi

# The session bus knows one service: the accessibility bus, which starts its
# own bus and the registry the listeners register with.
mkdir "$scratch/services"
cp /usr/share/dbus-1/services/org.a11y.Bus.service "$scratch/services/"
cat >"$scratch/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$scratch</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$scratch/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset AT_SPI_BUS_ADDRESS XAUTHORITY WAYLAND_DISPLAY
# No desktop's settings daemon: the launcher keeps to its defaults.
export GSETTINGS_BACKEND=memory
dbus-run-session --config-file="$scratch/session.conf" -- "$@"
