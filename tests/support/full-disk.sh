#!/usr/bin/env bash
# Runs the full-disk case of support_tests on a 1 MiB tmpfs inside the Wine prefix.
#   full-disk.sh PATH/TO/support_tests.exe
# Exit 77 (skipped) outside scripts/wine/with-wine.sh or where tmpfs cannot be mounted.
set -eu
exe=$1
. "$(dirname "$0")/../mounts.sh"
mount_small_disk "$mount_base/disk" 1m || { echo "cannot mount a tmpfs here"; exit 77; }
QUORVINT_FULL_DISK=$(windows_path "$mount_base/disk")
export QUORVINT_FULL_DISK
"$WINE" "$exe" --gtest_filter=FileStreamTest.CloseReportsAFullDisk
