#!/usr/bin/env bash
# Checks an installed desktop entry or AppStream file with the desktop's own
# validator.  Errors and warnings fail; hints and pedantic notes (such as
# the capital letters of a reverse-DNS id) do not.  No network is used.
# Usage: validate.sh desktop|metainfo FILE
set -euo pipefail
kind=$1
file=$2
[[ -f "$file" ]] || { echo "not installed: $file"; exit 1; }
case "$kind" in
  desktop)
    out=$(desktop-file-validate "$file" 2>&1) || { echo "$out"; exit 1; }
    echo "$out"
    ! grep -Eq ': (error|warning): ' <<<"$out"
    ;;
  metainfo)
    appstreamcli validate --no-net --strict "$file"
    ;;
  *)
    echo "usage: validate.sh desktop|metainfo FILE"; exit 2
    ;;
esac
