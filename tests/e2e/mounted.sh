#!/usr/bin/env bash
# Runs the mount-based end-to-end cases: a read-only install folder and one on a file
# system too small for the patch. Needs root (mount); without it the cases are skipped.
#   tests/e2e/mounted.sh E2E_TESTS_EXE      (inside scripts/with-wine.sh)
set -euo pipefail
tests_exe=$1
. "$(dirname "$0")/../mounts.sh"

# A normal installation with a save file: Arc04.dat of 2017333 bytes.
fill() {
  head -c 1000 /dev/zero >"$1/Arc00.dat"
  head -c 6000 /dev/zero >"$1/Arc01.dat"
  head -c 2017333 /dev/zero >"$1/Arc04.dat"
  head -c 100 /dev/zero >"$1/save00.dat"
}

skip() {
  echo "mounted.sh: mounting is not permitted here ($1); skipping the mount-based cases"
  exit 77
}

readonly_dir=$mount_base/readonly/Quorvint
mkdir -p "$mount_base/readonly-src"
fill "$mount_base/readonly-src"
mount_read_only "$mount_base/readonly-src" "$readonly_dir" || skip "read-only bind mount"

# Room for the installation, not for the staged copies of the new archives.
mount_small_disk "$mount_base/small" 2600k || skip "tmpfs"
mkdir -p "$mount_base/small/Quorvint"
fill "$mount_base/small/Quorvint"

QUORVINT_READONLY_INSTALL=$readonly_dir QUORVINT_SMALL_DISK_INSTALL=$mount_base/small/Quorvint \
  "$WINE" "$tests_exe" --gtest_filter='*Mounted*'
