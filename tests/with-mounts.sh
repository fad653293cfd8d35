#!/usr/bin/env bash
# Runs the cases of a test program that need a read-only folder or a small disk under
# Wine (Wine runs as root here, so only a read-only mount stops its writes, and only a
# small file system fills up). Inside scripts/wine/with-wine.sh, as root:
#   tests/with-mounts.sh installations PLAYER TESTS_EXE GTEST_FILTER
#       two sample installations of the normal edition (written by the player tool, the
#       tests' one model), one in a read-only folder, one on a Wine drive too small for
#       the new archives (a tmpfs linked as a drive, so that the free space asked of
#       Windows is the tmpfs's); their Windows paths in QUORVINT_TEST_READONLY_DIR and
#       QUORVINT_TEST_SMALL_DIR; and a third on a drive with room for the payloads but
#       not for the copies too, in QUORVINT_TEST_NO_ROOM_FOR_COPIES_DIR
#   tests/with-mounts.sh full-disk TESTS_EXE GTEST_FILTER
#       an empty 1 MiB tmpfs, its Windows path in QUORVINT_FULL_DISK
# Everything mounted or linked is undone at the end. Where a mount is refused it exits
# 77, which CTest shows as skipped (SKIP_RETURN_CODE).
set -euo pipefail
. "$(dirname "$0")/../scripts/wine/windows-path.sh"

skip() {
  echo "with-mounts: $1; the cases that need it are skipped"
  exit 77
}
[ -n "${WINEPREFIX:-}" ] && [ -n "${WINE:-}" ] || skip "no Wine prefix: run under scripts/wine/with-wine.sh"

mount_base=$(mktemp -d "$WINEPREFIX/drive_c/qv-mounts.XXXXXX")
mounted=()
linked=()
undo_mounts() {
  local m
  for m in "${linked[@]}"; do rm -f "$m"; done
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
  rm -rf "$mount_base"
}
trap undo_mounts EXIT

# mount_read_only SOURCE DIR: DIR shows SOURCE, read-only. Fails where mounting is refused.
mount_read_only() {
  mkdir -p "$2"
  mount --bind "$1" "$2" 2>/dev/null || return 1
  mounted=("$2" "${mounted[@]}")
  mount -o remount,bind,ro "$2" 2>/dev/null
}

# mount_small_disk DIR SIZE: a tmpfs of SIZE (such as 3m) at DIR.
mount_small_disk() {
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2" tmpfs "$1" 2>/dev/null || return 1
  mounted=("$1" "${mounted[@]}")
}

# link_drive DIR: makes DIR a Wine drive of its own and sets drive to its letter ("Q:").
# Not in a subshell ($(...)): the link must be in this shell's list to be removed.
link_drive() {
  local letter link
  for letter in q r s t u v w x y; do
    link=$WINEPREFIX/dosdevices/$letter:
    if [ ! -e "$link" ] && [ ! -L "$link" ] && ln -s "$1" "$link"; then
      linked+=("$link")
      drive=${letter^^}:
      return 0
    fi
  done
  return 1
}

# write_installation PLAYER DIR: the sample files of the normal edition in Windows path DIR.
write_installation() {
  "$WINE" "$1" files "$2" || { echo "with-mounts: could not write a sample installation in $2"; exit 1; }
}

installations() {
  local player=$1 tests_exe=$2 filter=$3
  write_installation "$player" "$(windows_path "$mount_base/readonly-source")"
  mount_read_only "$mount_base/readonly-source" "$mount_base/readonly/Quorvint" || skip "a read-only bind mount is refused"
  mount_small_disk "$mount_base/small" 3m || skip "a tmpfs mount is refused"
  link_drive "$mount_base/small" || skip "no free drive letter"
  local small=$drive
  write_installation "$player" "$small\\Quorvint"
  # An Arc00.dat of 2 MiB (written, so that it takes its room): the disk has room for
  # the payloads, not for them and the copy of Arc00.dat.
  mount_small_disk "$mount_base/copies" 7m || skip "a tmpfs mount is refused"
  link_drive "$mount_base/copies" || skip "no free drive letter"
  local copies=$drive
  write_installation "$player" "$copies\\Quorvint"
  head -c 2097152 /dev/zero >"$mount_base/copies/Quorvint/Arc00.dat"
  QUORVINT_TEST_READONLY_DIR=$(windows_path "$mount_base/readonly/Quorvint") \
  QUORVINT_TEST_SMALL_DIR="$small\\Quorvint" \
  QUORVINT_TEST_NO_ROOM_FOR_COPIES_DIR="$copies\\Quorvint" \
    "$WINE" "$tests_exe" --gtest_filter="$filter"
}

full_disk() {
  local tests_exe=$1 filter=$2
  mount_small_disk "$mount_base/disk" 1m || skip "a tmpfs mount is refused"
  QUORVINT_FULL_DISK=$(windows_path "$mount_base/disk") "$WINE" "$tests_exe" --gtest_filter="$filter"
}

case "${1:-}:$#" in
  installations:4) shift; installations "$@" ;;
  full-disk:3) shift; full_disk "$@" ;;
  *) echo "usage: $0 installations PLAYER TESTS_EXE FILTER | full-disk TESTS_EXE FILTER" >&2; exit 2 ;;
esac
