#!/usr/bin/env bash
# Runs the patch tests that need mounts: an install folder on a read-only mount, and one
# on a disk too small for the payloads (a 3 MB tmpfs linked as a Wine drive).
#   mount-tests.sh PATCH_TESTS_EXE      (inside scripts/with-wine.sh, as root)
# Where mounting is not permitted, the tests concerned are skipped.
set -u
exe=$1
if [ -z "${WINEPREFIX:-}" ] || [ -z "${WINE:-}" ]; then
  echo "mount tests skipped: no Wine prefix (run through scripts/with-wine.sh)"
  exit 0
fi

base=$(mktemp -d "$WINEPREFIX/drive_c/quorvint-mounts.XXXXXX")
drive=""
cleanup() {
  [ -z "$drive" ] || rm -f "$WINEPREFIX/dosdevices/$drive"
  umount "$base/readonly" 2>/dev/null
  umount "$base/small" 2>/dev/null
  rm -rf "$base"
}
trap cleanup EXIT

# An unpatched normal edition with a few save files.
write_game() {
  head -c 1200 /dev/urandom >"$1/Arc00.dat"
  head -c 7000 /dev/urandom >"$1/Arc01.dat"
  head -c 2017333 /dev/urandom >"$1/Arc04.dat"
  for save in save00.dat Qsave00.dat save99.dat; do echo "$save" >"$1/$save"; done
}
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

mkdir -p "$base/source" "$base/readonly" "$base/small"
write_game "$base/source"
if mount --bind "$base/source" "$base/readonly" 2>/dev/null &&
   mount -o remount,bind,ro "$base/readonly" 2>/dev/null; then
  QUORVINT_TEST_READONLY_DIR=$(windows_path "$base/readonly")
  export QUORVINT_TEST_READONLY_DIR
else
  echo "mount tests: read-only mount not permitted here, its tests are skipped"
fi

if mount -t tmpfs -o size=3m tmpfs "$base/small" 2>/dev/null; then
  for letter in q r s t u v w x y; do
    if [ ! -e "$WINEPREFIX/dosdevices/$letter:" ]; then drive=$letter:; break; fi
  done
  if [ -n "$drive" ]; then
    ln -s "$base/small" "$WINEPREFIX/dosdevices/$drive"
    mkdir "$base/small/game"
    write_game "$base/small/game"
    export QUORVINT_TEST_SMALL_DIR="${drive^^}\\game"
  fi
else
  echo "mount tests: tmpfs mount not permitted here, its tests are skipped"
fi

"$WINE" "$exe" --gtest_filter='Mount*'
status=$?
exit $status
