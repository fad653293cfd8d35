#!/usr/bin/env bash
# Runs the cases of a test program that need mounts, each on an unpatched normal
# edition: one in a read-only folder, one on a Wine drive too small for the new archives
# (a tmpfs linked as a drive, so that the free space asked of Windows is the tmpfs's).
# Their Windows paths go to the cases in QUORVINT_TEST_READONLY_DIR and
# QUORVINT_TEST_SMALL_DIR. Where either mount is refused, it exits 77: skipped.
#   tests/mounted.sh TESTS_EXE GTEST_FILTER      (inside scripts/wine/with-wine.sh, as root)
set -euo pipefail
tests_exe=$1
filter=$2
. "$(dirname "$0")/mounts.sh"

# The archives at the sizes of tests/common/Installation.h, and a few saves.
write_installation() {
  mkdir -p "$1"
  head -c 1000 /dev/urandom >"$1/Arc00.dat"
  head -c 6000 /dev/urandom >"$1/Arc01.dat"
  head -c 2017333 /dev/urandom >"$1/Arc04.dat"
  for save in save00.dat Qsave00.dat save99.dat; do echo "$save" >"$1/$save"; done
}

skip() {
  echo "mounted.sh: mounting is not permitted here ($1); the cases that need it are skipped"
  exit 77
}

write_installation "$mount_base/readonly-source"
mount_read_only "$mount_base/readonly-source" "$mount_base/readonly/Quorvint" || skip "read-only bind mount"
mount_small_disk "$mount_base/small" 3m || skip "tmpfs"
link_drive "$mount_base/small" || skip "no free drive letter"
write_installation "$mount_base/small/Quorvint"

QUORVINT_TEST_READONLY_DIR=$(windows_path "$mount_base/readonly/Quorvint") \
QUORVINT_TEST_SMALL_DIR="$drive\\Quorvint" \
  "$WINE" "$tests_exe" --gtest_filter="$filter"
