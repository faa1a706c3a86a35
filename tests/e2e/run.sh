#!/usr/bin/env bash
# The end-to-end test of the real program: a run folder prepared as
# scripts/run prepares it, an X server of its own (Xvfb), a session bus with
# the accessibility bus, and the driver that works the window as a person and
# reads it as assistive tools do.
# Usage: run.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run="$work/run"
mkdir -p "$run/Data"
cp "$bin/quorvel" "$bin/mti" "$src/data/vexal.ini" "$src/data/Liesdas.txt" "$run/"
for table in Telefon tarife takte vorwahlen; do
  "$bin/mti" create "$run/Data/$table.mti" "$src/data/$table.schema"
  "$bin/mti" import "$run/Data/$table.mti" "$src/data/$table.csv" >/dev/null
done

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_QPA_PLATFORM=xcb
export LANG=de_DE.UTF-8
# The session bus inside the X server: the accessibility bus it starts
# must reach this display, not one the caller's DISPLAY names.  -noreset:
# otherwise the server resets whenever its last client goes, and a program
# that connects during the reset is turned away.  Without it about one run
# in three of ctest -j2 failed so ("could not connect to display").
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" dbus-run-session -- \
  /usr/bin/python3 "$src/tests/e2e/drive_window.py" "$run"
