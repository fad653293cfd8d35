#!/usr/bin/env bash
# Runs a command with the WoW64 Wine of scripts/wine/wow64-root.sh, which must be made.
#   scripts/wine/wow64-run.sh [--limit SECONDS] CMD...
# CMD runs as root with the work tree at the same path as outside, WINE and WINESERVER
# set to the root's Wine, and LC_ALL and CI passed through. Where this kernel runs
# 32-bit code, CMD runs in a chroot; where it does not (some virtual machines offer no
# 32-bit code segment, so no Wine can start a 32-bit program), in a virtual machine
# under software emulation (qemu) that boots a disk image of the same root: far slower
# (a Wine prefix takes minutes to boot), the same programs. When CMD ends or its time
# limit runs out, every process it left ends with it.
set -euo pipefail
. "$(dirname "$0")/wow64-common.sh"

# CMD with the environment it gets in the root (Wine 10 aborts at start when TMPDIR is
# set, hence a clean one).
job_env() {
  printf 'LC_ALL=%q WINE=%q WINESERVER=%q' "${LC_ALL:-C.UTF-8}" "$wine_dir/wine" "$wine_dir/wineserver"
  [ -z "${CI:-}" ] || printf ' CI=%q' "$CI"
}

# Inside the new namespaces: mount what Wine and the tests need, then enter the root.
enter_chroot() {
  mount --make-rprivate /
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount -t sysfs sys "$root/sys"
  mount -t tmpfs -o size=8g tmp "$root/tmp"
  mkdir -p "$root$tree"
  mount --bind "$tree" "$root$tree"
  local env
  env=$(job_env)
  exec chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/root TERM=dumb \
    bash -c "cd $(printf %q "$PWD") && exec env $env \"\$@\"" run "$@"
}

# The emulated machine's kernel has been seen to panic while it boots (text patching under
# multi-threaded emulation); such a run left no exit status and says nothing about the
# tests, so it is tried once more.
run_vm() {
  local rc=0
  run_vm_once "$@" || rc=$?
  if [ $rc -eq 125 ]; then
    say "the virtual machine ended without the job's exit status; trying once more"
    rc=0
    run_vm_once "$@" || rc=$?
  fi
  return $rc
}

run_vm_once() {
  local limit=$1
  shift
  local job
  job=$(mktemp -d "$tree/build/.wow64-job.XXXXXX")
  {
    echo "cd $(printf %q "$PWD") || exit 2"
    printf 'exec env %s' "$(job_env)"
    printf ' %q' "$@"
    echo
  } >"$job/run"
  say "this kernel runs no 32-bit code: running in a virtual machine under software emulation"
  local cpus mem
  cpus=$(nproc)
  mem=$(( $(awk '/MemTotal/ {print $2}' /proc/meminfo) / 1024 / 2 ))
  [ "$mem" -le 8192 ] || mem=8192
  # The job's prefixes live in the machine's memory (/tmp).
  local rc=0
  # The serial console carries the job's output; terminal escapes (the firmware's, the
  # colours of a test runner) are dropped.
  timeout --kill-after=20 "$limit" qemu-system-x86_64 \
    -accel tcg,thread=multi -cpu qemu64,+ssse3,+sse4.1,+sse4.2,+popcnt,+cx16 \
    -smp "$cpus" -m "$mem" -nographic -no-reboot -nodefaults -serial stdio \
    -kernel "$root/vmlinuz" -initrd "$root/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 quiet loglevel=0 panic=-1 tsc=unstable init=$guest_init quorvint.tree=$tree quorvint.job=$job" \
    -drive "file=$image,format=raw,if=virtio,snapshot=on" \
    -virtfs "local,path=$tree,mount_tag=tree,security_model=passthrough" \
    </dev/null | sed -u -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1bc//g' -e 's/\r$//' || rc=$?
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    say "time limit of $limit s reached running '$*'; the virtual machine was ended"
  elif [ -f "$job/rc" ]; then
    rc=$(cat "$job/rc")
  else
    say "the virtual machine ended without the job's exit status"
    rc=125
  fi
  rm -rf "$job"
  return "$rc"
}

run() {
  local limit=3600
  if [ "${1:-}" = "--limit" ]; then limit=$2; shift 2; fi
  [ $# -gt 0 ] || { say "usage: $0 [--limit SECONDS] CMD..."; return 2; }
  healthy || { say "no usable root in $root: run 'scripts/wine/wow64-root.sh ensure' first"; return 1; }
  if ! native_32bit; then
    run_vm "$limit" "$@"
    return
  fi
  local rc=0
  timeout --kill-after=20 "$limit" \
    unshare --mount --pid --fork --kill-child "$0" --chroot "$@" || rc=$?
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    say "time limit of $limit s reached running '$*'; its processes were ended"
  fi
  return $rc
}

if [ "${1:-}" = --chroot ]; then
  shift
  enter_chroot "$@"
fi
run "$@"
