#!/usr/bin/env bash
# The Debian package end to end: CPack makes it from the existing build (it
# installs what is built, nothing is rebuilt), dpkg-deb unpacks it into a
# temporary root (the system is not touched), and the driver starts its
# quorvel under Xvfb from a folder of its own, with HOME and the XDG folders
# in a temporary place.
# Usage: run_installed.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
debs=("$work"/deb/quorvel_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "no package made: ${debs[*]}"; exit 1; }
mkdir -p "$work/root"
dpkg-deb -x "${debs[0]}" "$work/root"

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
# The unpacked root's share/ first, as /usr/share is on an installed system.
export XDG_DATA_DIRS="$work/root/usr/share:/usr/share"
mkdir -p "$HOME" "$work/elsewhere"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_QPA_PLATFORM=xcb
export LANG=de_DE.UTF-8
cd "$work/elsewhere"
# The session bus inside the X server: the accessibility bus it starts
# must reach this display, not one the caller's DISPLAY names.  -noreset:
# otherwise the server resets whenever its last client goes, and a program
# that connects during the reset is turned away.  Without it about one run
# in three of ctest -j2 failed so ("could not connect to display").
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" dbus-run-session -- \
  /usr/bin/python3 "$src/tests/package/drive_installed.py" "$work/root" "$work/elsewhere"
