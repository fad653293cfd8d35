# apt-get that waits for another apt or dpkg run (an unattended upgrade, a second
# install started beside this one) instead of failing at once on its lock. Sourced.
#   apt_get ARGS...
apt_lock_wait=${QUORVINT_APT_LOCK_WAIT:-3600}

apt_get() {
  local sudo="" out rc waited=0
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Installs wait through apt's own option; "update" takes the lists' lock, which
  # that option does not cover, so a failure on a lock is tried again.
  while true; do
    rc=0
    out=$(mktemp)
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@" 2>"$out" || rc=$?
    if [ $rc -ne 0 ] && grep -q 'Could not get lock\|Unable to lock\|Unable to acquire the dpkg frontend lock' "$out" &&
        [ $waited -lt "$apt_lock_wait" ]; then
      [ $waited -gt 0 ] || echo "apt: another apt or dpkg run holds its lock; waiting for it (up to $apt_lock_wait s)" >&2
      rm -f "$out"
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    cat "$out" >&2
    rm -f "$out"
    return $rc
  done
}
