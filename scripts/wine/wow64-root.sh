#!/usr/bin/env bash
# Makes the Wine that runs the shipped 32-bit Update.exe: Debian unstable's Wine, built
# for WoW64, in a root of its own made with debootstrap (its C library is newer than
# Debian 12's). Made once per machine, kept outside the work tree, checked before each
# use and made anew when broken. Where this kernel runs no 32-bit code, the root is also
# the disk of the emulated machine that scripts/wine/wow64-run.sh boots.
#   scripts/wine/wow64-root.sh ensure    make or repair the root
#   scripts/wine/wow64-root.sh native    whether this kernel runs 32-bit code
#   scripts/wine/wow64-root.sh emulated  whether the runner uses the emulated machine
#   scripts/wine/wow64-root.sh platform  the root's packages against those last seen green
set -euo pipefail
. "$(dirname "$0")/wow64-common.sh"
. "$(dirname "$0")/../testing/apt-wait.sh"

# The Debian mirror this machine's apt uses; debootstrap's own default otherwise.
mirror() {
  local uri
  uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -m1 '/debian/\?$' || true)
  [ -n "$uri" ] || uri=$(grep -hs '^deb ' /etc/apt/sources.list | awk '{print $2}' | grep -m1 '/debian/\?$' || true)
  echo "$uri"
}

make_root() {
  local new="$root.new"
  rm -rf "$new"
  say "making the WoW64 Wine root in $root (a few minutes, about 3 GB)"
  # shellcheck disable=SC2046
  if ! debootstrap --variant=minbase sid "$new" $(mirror) >"$new.log" 2>&1; then
    tail -20 "$new.log" >&2
    return 1
  fi
  # The virtual machine's first stage needs only its disk, ext4 and 9p (the work tree).
  mkdir -p "$new/etc/initramfs-tools"
  printf '%s\n' virtio virtio_ring virtio_pci virtio_blk crc32c_generic crc16 mbcache jbd2 ext4 \
    netfs 9pnet 9pnet_virtio 9p >"$new/etc/initramfs-tools/modules"
  # A root half made is made anew, so dpkg need not put each file on the disk as it goes.
  echo force-unsafe-io >"$new/etc/dpkg/dpkg.cfg.d/quorvint-unsafe-io"
  # The archive's Release file for unstable may be past its Valid-Until date here.
  local apt=(apt-get -q -o Acquire::Check-Valid-Until=false)
  if ! chroot "$new" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
      bash -c "${apt[*]} update && ${apt[*]} install -y --no-install-recommends ${packages[*]} &&
               sed -i 's/^MODULES=.*/MODULES=list/' /etc/initramfs-tools/initramfs.conf &&
               update-initramfs -u -k all &&
               sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen &&
               { grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen; } &&
               locale-gen && apt-get clean" >>"$new.log" 2>&1; then
    tail -20 "$new.log" >&2
    return 1
  fi
  ln -sf "$(cd "$new/boot" && ls vmlinuz-* | tail -1 | sed 's|^|boot/|')" "$new/vmlinuz"
  ln -sf "$(cd "$new/boot" && ls initrd.img-* | tail -1 | sed 's|^|boot/|')" "$new/initrd.img"
  install -m 755 "$here/machine-init.sh" "$new$guest_init"
  echo "$recipe" >"$new/.quorvint-recipe"
  rm -rf "$root" "$new.log" "$image" "$image.recipe"
  mv "$new" "$root"
}

# The virtual machine's disk: the root as an ext4 image (sparse), started with its
# writes discarded, so every run begins from the same state.
make_image() {
  local size
  size=$(( $(du -sm "$root" | cut -f1) + 3072 ))
  rm -f "$image" "$image.recipe"
  say "making the virtual machine's disk $image"
  mkfs.ext4 -q -F -d "$root" -L quorvint-wow64 "$image" "${size}M" || return 1
  echo "$recipe" >"$image.recipe"
}

ensure() {
  [ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot, mounts)"; return 1; }
  mkdir -p "$(dirname "$root")"
  exec 9>"$root.lock"
  flock 9
  local need=()
  command -v debootstrap >/dev/null || need+=(debootstrap)
  native_32bit || command -v qemu-system-x86_64 >/dev/null || need+=(qemu-system-x86)
  if [ ${#need[@]} -gt 0 ]; then
    apt_get update -q >/dev/null
    apt_get install -y -q --no-install-recommends "${need[@]}" >/dev/null
  fi
  healthy && return 0
  if ! [ "$(cat "$root/.quorvint-recipe" 2>/dev/null)" = "$recipe" ] || ! [ -f "$root/vmlinuz" ]; then
    [ ! -e "$root" ] || say "the root in $root is incomplete or out of date; making it anew"
    make_root || { say "could not make the WoW64 Wine root in $root (log above)"; return 1; }
  fi
  if ! native_32bit && ! guest_init_current; then
    install -m 755 "$here/machine-init.sh" "$root$guest_init"
    rm -f "$image.recipe"
  fi
  native_32bit || [ "$(cat "$image.recipe" 2>/dev/null)" = "$recipe" ] || make_image || true
  if ! healthy; then
    say "could not make a Wine that runs 32-bit programs in $root (log above); the shipped program cannot be tested"
    return 1
  fi
  say "ready: $(unshare --mount --pid --fork --kill-child "$here/wow64-run.sh" --chroot "$wine_dir/wine" --version)"
}

# The packages under the shipped program's suites, as the root holds them.
platform_now() {
  dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Package} ${Version}\n' "${platform_packages[@]}" 2>/dev/null | sort
}

# Says what the root holds against the packages last seen green (wow64-platform.txt), and
# what changed: a red run on a changed platform may be the platform's, not the program's.
platform() {
  local known=$here/wow64-platform.txt now was
  now=$(platform_now)
  if [ "${1:-}" = --record ]; then
    { sed -n '/^#/p' "$known"; echo "$now"; } >"$known.new" && mv "$known.new" "$known"
    say "recorded the root's packages in $known"
    return
  fi
  was=$(grep -v '^#' "$known" | sort)
  local emulator=""
  native_32bit || emulator=", emulated by qemu $(dpkg-query -W -f='${Version}' qemu-system-x86 2>/dev/null)"
  if [ "$now" = "$was" ]; then
    say "platform as last seen green: $(echo "$now" | grep -m1 '^wine ' | cut -d' ' -f2) (Wine), $(echo "$now" | grep -m1 '^libc6 ' | cut -d' ' -f2) (libc6)$emulator"
  else
    say "THE PLATFORM CHANGED since the shipped program's suites were last seen green ($known):"
    diff <(echo "$was") <(echo "$now") | sed -n 's/^< /    was /p; s/^> /    now /p' >&2
    say "a red 32-bit run may be the platform's, not the program's$emulator"
  fi
}

case "${1:-}" in
  ensure) ensure ;;
  native) QUORVINT_WOW64_VM='' native_32bit ;;
  emulated) ! native_32bit ;;
  platform) shift; platform "$@" ;;
  *) echo "usage: $0 ensure | native | emulated | platform [--record]" >&2; exit 2 ;;
esac
