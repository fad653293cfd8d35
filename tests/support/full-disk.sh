#!/usr/bin/env bash
# Runs the full-disk case of support_tests on a 1 MiB tmpfs inside the Wine prefix.
#   full-disk.sh PATH/TO/support_tests.exe
# Exit 77 (skipped) outside scripts/with-wine.sh or where tmpfs cannot be mounted.
set -eu
exe=$1
[ -n "${WINEPREFIX:-}" ] && [ -n "${WINE:-}" ] || { echo "no Wine prefix: run under scripts/with-wine.sh"; exit 77; }
dir=$(mktemp -d "$WINEPREFIX/full-disk.XXXXXX")
if ! mount -t tmpfs -o size=1m tmpfs "$dir" 2>/dev/null; then
  rmdir "$dir"
  echo "cannot mount a tmpfs here"
  exit 77
fi
trap 'umount "$dir"; rmdir "$dir"' EXIT
# Wine's drive Z: is the Unix root.
export QUORVINT_FULL_DISK="Z:${dir//\//\\}"
"$WINE" "$exe" --gtest_filter=FileStreamTest.CloseReportsAFullDisk
