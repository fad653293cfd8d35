# Mounts for the tests that need a read-only folder or a small disk under Wine (Wine
# runs as root here, so only a read-only mount stops its writes, and only a small file
# system fills up). Sourced by the test wrappers, inside scripts/wine/with-wine.sh.
# Everything mounted or linked here is undone when the sourcing script exits. A test
# that cannot have its mount exits 77, which CTest shows as skipped (SKIP_RETURN_CODE).

. "$(dirname "${BASH_SOURCE[0]}")/../scripts/wine/windows-path.sh"

[ -n "${WINEPREFIX:-}" ] && [ -n "${WINE:-}" ] || {
  echo "no Wine prefix: run under scripts/wine/with-wine.sh"
  exit 77
}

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
