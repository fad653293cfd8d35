#!/usr/bin/env bash
# Runs a command inside a throwaway Wine prefix and removes the prefix afterwards.
#   scripts/with-wine.sh [--display] [--template DIR] COMMAND [ARGS...]
# WINEPREFIX, WINE and WINEDEBUG are exported for the command. With --display a
# virtual X display (Xvfb) is started unless DISPLAY is already set. With --template
# the fresh prefix is a copy of DIR, prepared there on first use: for a Wine whose
# first boot takes minutes (under emulation), so that each run needs no boot.
set -euo pipefail

want_display=0 template=""
while [ $# -gt 0 ]; do
  case "$1" in
    --display) want_display=1; shift ;;
    --template) template=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--display] [--template DIR] COMMAND [ARGS...]" >&2; exit 2; }

export WINE=${WINE:-/usr/lib/wine/wine64}
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPREFIX=$(mktemp -d /tmp/quorvint-wine.XXXXXX)
export WINEPREFIX

xvfb_pid=""
cleanup() {
  local rc=$?
  set +e
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" >/dev/null 2>&1 || true
  # Tests may leave read-only or tmpfs mounts below the prefix.
  { grep -o " $WINEPREFIX[^ ]*" /proc/mounts 2>/dev/null || true; } | sort -r | while read -r m; do
    umount -l "$m" 2>/dev/null || true
  done
  rm -rf "$WINEPREFIX"
  exit $rc
}
trap cleanup EXIT

if [ $want_display -eq 1 ] && [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${QUORVINT_XVFB_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi

prepare() {
  # Boot without a display so that no window pops up during set-up.
  DISPLAY= "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
  # No window manager here: unmanaged windows avoid a stall on each hidden window,
  # and a crash must end the process instead of waiting in a debugger.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$WINE" reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true
  "$WINE" reg delete 'HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true
  "$WINESERVER" -w
}

if [ -z "$template" ]; then
  prepare
else
  if [ ! -f "$template/.prepared" ]; then
    mkdir -p "$template"
    (export WINEPREFIX=$template; prepare)
    touch "$template/.prepared"
  fi
  cp -a "$template/." "$WINEPREFIX/"
fi

set +e
"$@"
rc=$?
set -e
exit $rc
