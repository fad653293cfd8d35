#!/usr/bin/env bash
# Writes stand-in payloads: random bytes of the catalogue's sizes, for builds that must be
# built as the shipped program is (no placeholders) but need no game data, such as the
# reproducibility check and the screenshot. Never a program for players.
#   scripts/testing/make-stand-in-payloads.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$1
catalogue=$(dirname "$0")/../../cmake/Payloads.cmake
# The catalogue's ids and sizes, as the build reads them.
set -- $(sed -n '/^set(QUORVINT_PAYLOADS/,/)/p' "$catalogue" | tr -d '()' | sed 's/^set *QUORVINT_PAYLOADS//')
[ $# -eq 12 ] || { echo "make-stand-in-payloads: cannot read the payload catalogue in $catalogue" >&2; exit 2; }
mkdir -p "$dir"
while [ $# -gt 0 ]; do
  head -c "$2" /dev/urandom >"$dir/payload-$1.bin"
  shift 2
done
