# What the root maker (wow64-root.sh) and the runner (wow64-run.sh) share: where the
# root is, what it is made from, and whether it is fit to use. Sourced.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=${QUORVINT_WOW64_ROOT:-/var/cache/quorvint/wow64-sid}
tree=$(cd "$here/../.." && pwd)
# What the root holds; a root made from another recipe is made anew.
packages=(wine wine64 libwine fonts-noto-cjk xvfb xauth locales cmake linux-image-amd64 initramfs-tools busybox)
recipe="3 sid ${packages[*]} ja_JP.UTF-8"
# What a run names as its platform: Wine, the libraries it draws and types with, the
# emulated machine's kernel.
platform_packages=(wine wine64 libwine wine-common libc6 libfreetype6 libx11-6 fonts-noto-cjk xvfb linux-image-amd64)
image=$root.img
wine_dir=/usr/lib/x86_64-linux-gnu/wine
# The emulated machine's first process, a copy of machine-init.sh in the root: it mounts
# what Wine and the tests need, runs the job that wow64-run.sh left in the work tree,
# keeps its exit status there and powers the machine off. A changed copy remakes only
# the machine's disk image, so the file carries no comment of its own.
guest_init=/quorvint-guest-init

say() { echo "wow64-root: $*" >&2; }

# Whether the root's copy of the machine's start script is this tree's.
guest_init_current() {
  cmp -s "$here/machine-init.sh" "$root$guest_init"
}

healthy() {
  [ -f "$root/.quorvint-recipe" ] && [ "$(cat "$root/.quorvint-recipe")" = "$recipe" ] &&
    [ -x "$root$wine_dir/wine" ] && [ -x "$root$wine_dir/wineserver" ] &&
    [ -d "$root$wine_dir/i386-windows" ] && [ -x "$root$guest_init" ] &&
    [ -f "$root/vmlinuz" ] && [ -f "$root/initrd.img" ] &&
    unshare --mount --pid --fork --kill-child "$here/wow64-run.sh" --chroot "$wine_dir/wine" --version >/dev/null 2>&1 &&
    { native_32bit || { guest_init_current && [ "$(cat "$image.recipe" 2>/dev/null)" = "$recipe" ]; }; }
}

# Whether this kernel runs 32-bit code: runs the 93-byte program of probe-32bit.hex.
native_32bit() {
  [ "${QUORVINT_WOW64_VM:-}" != 1 ] || return 1
  local probe rc=0
  probe=$(mktemp)
  printf '%b' "$(sed 's/#.*//' "$here/probe-32bit.hex" | tr -d ' \n' | sed 's/../\\x&/g')" >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null || rc=$?
  rm -f "$probe"
  return $rc
}
