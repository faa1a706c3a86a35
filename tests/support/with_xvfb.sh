#!/usr/bin/env bash
# Runs a command with DISPLAY naming an X server of its own.
# Usage: with_xvfb.sh COMMAND [ARG...]
#
# Xvfb chooses a free display number itself and writes it once it accepts
# connections (-displayfd).  xvfb-run -a guesses the number from the lock
# files in /tmp instead: two end-to-end tests started together, or one
# started while the other's server was still going away, took the same
# number, and one program found no display.
# Two servers that start at the same moment can still disturb each other's
# sockets, so one server at a time starts, behind a lock every run of this
# script takes until its server has told its number.
set -euo pipefail
dir=$(mktemp -d)
exec 9>"${TMPDIR:-/tmp}/quorvel-with-xvfb.lock"
flock 9
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" 9>&- &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
# The number comes as one line, written when the server is ready.
for _ in $(seq 200); do
  [[ -s "$dir/display" && $(tail -c 1 "$dir/display") == "" ]] && break
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$dir/log" >&2
    echo "with_xvfb.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if ! [[ -s "$dir/display" ]]; then
  echo "with_xvfb.sh: Xvfb gave no display number in 10 seconds" >&2
  exit 1
fi
flock -u 9
exec 9>&-
export DISPLAY=":$(head -n 1 "$dir/display")"
"$@"
