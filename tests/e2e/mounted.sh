#!/usr/bin/env bash
# Runs the mount-based end-to-end cases: a read-only install folder and one on a file
# system too small for the patch. Needs root (mount); without it the cases are skipped.
#   tests/e2e/mounted.sh E2E_TESTS_EXE
# Runs inside scripts/with-wine.sh, which exports WINE and WINEPREFIX and unmounts what
# is left below the prefix.
set -euo pipefail
tests_exe=$1
: "${WINEPREFIX:?run inside scripts/with-wine.sh}"
wine=${WINE:-/usr/lib/wine/wine64}

base=$(mktemp -d "$WINEPREFIX/drive_c/qv-mounts.XXXXXX")
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
  rm -rf "$base"
}
trap cleanup EXIT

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

readonly_dir=$base/readonly/Quorvint
mkdir -p "$readonly_dir" "$base/readonly-src"
fill "$base/readonly-src"
mount --bind "$base/readonly-src" "$readonly_dir" 2>/dev/null || skip "bind mount"
mounts=("$readonly_dir" "${mounts[@]}")
mount -o remount,bind,ro "$readonly_dir" 2>/dev/null || skip "read-only remount"

small_dir=$base/small
mkdir -p "$small_dir"
# Room for the installation, not for the staged copies of the new archives.
mount -t tmpfs -o size=2600k tmpfs "$small_dir" 2>/dev/null || skip "tmpfs"
mounts=("$small_dir" "${mounts[@]}")
mkdir -p "$small_dir/Quorvint"
fill "$small_dir/Quorvint"

QUORVINT_READONLY_INSTALL=$readonly_dir QUORVINT_SMALL_DISK_INSTALL=$small_dir/Quorvint \
  "$wine" "$tests_exe" --gtest_filter='*Mounted*'
