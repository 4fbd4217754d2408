#!/usr/bin/env bash
# Runs a command the way a screen reader user's desktop runs the program: on
# a private session bus on which the accessibility bus starts as it does on a
# desktop, with Qt's bridge to it switched on. Run it on an X server (see
# on-xvfb.sh): the bridge comes with the xcb platform. The command registers
# its own event listener, as a screen reader always has one.
#
#   bash with-screen-reader.sh <command> [arguments...]
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: bash with-screen-reader.sh <command> [arguments...]" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The session bus knows one service: the accessibility bus, which starts its
# own bus and, on it, the registry that listeners register with.
mkdir "$work/services"
cp /usr/share/dbus-1/services/org.a11y.Bus.service "$work/services/"
cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset AT_SPI_BUS_ADDRESS
# No desktop settings daemon: the bus launcher keeps to its defaults.
export GSETTINGS_BACKEND=memory
status=0
dbus-run-session --config-file="$work/session.conf" -- "$@" || status=$?
exit "$status"
