#!/usr/bin/env bash
# Runs a command inside a throwaway Wine prefix and removes the prefix afterwards.
#   scripts/wine/with-wine.sh [--display] [--template DIR] COMMAND [ARGS...]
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

# Xvfb picks a free display itself and writes its number once it accepts clients: a
# number guessed from /tmp's lock files is taken twice where two runs share a network
# namespace but not /tmp, and the second run's windows then land on the first's server.
start_display() {
  local number_file
  number_file=$(mktemp /tmp/quorvint-display.XXXXXX)
  Xvfb -displayfd 3 -screen 0 "${QUORVINT_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$number_file" >"$number_file.log" 2>&1 &
  xvfb_pid=$!
  # Under software emulation the server takes seconds to start.
  local waited=0
  until grep -q '^[0-9][0-9]*$' "$number_file"; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $waited -ge 6000 ]; then
      echo "with-wine: the virtual display (Xvfb) did not start; its output:" >&2
      sed 's/^/  /' "$number_file.log" >&2
      rm -f "$number_file" "$number_file.log"
      exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  DISPLAY=:$(cat "$number_file")
  export DISPLAY
  rm -f "$number_file" "$number_file.log"
}
if [ $want_display -eq 1 ] && [ -z "${DISPLAY:-}" ]; then
  start_display
fi

prepare() {
  # Boot without a display so that no window pops up during set-up.
  DISPLAY= "$WINE" wineboot -i >/dev/null 2>&1 || true
  # No window manager here: unmanaged windows avoid a stall on each hidden window,
  # and a crash must end the process instead of waiting in a debugger. One import while
  # the booted prefix's services still run: under emulation each Wine program that has
  # to start them anew costs a long wait.
  local settings="$WINEPREFIX/drive_c/quorvint-settings.reg"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '' \
    '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]' '"Debugger"=-' '' \
    '[HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug]' '"Debugger"=-' '' \
    >"$settings"
  DISPLAY= "$WINE" regedit /S 'C:\quorvint-settings.reg' >/dev/null 2>&1
  rm -f "$settings"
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

# Wine's services start with a prefix's first program and, unless the server stays,
# stop after its last: each later program then starts them anew (minutes under
# emulation), and the program that starts them lends them its output, so that CTest
# waits on that program's pipe until the prefix ends. Started here once, output elsewhere.
"$WINESERVER" -p
"$WINE" cmd /c exit >/dev/null 2>&1 || true
if [ -n "${DISPLAY:-}" ]; then
  "$WINE" explorer.exe /desktop >/dev/null 2>&1 &
fi

set +e
"$@"
rc=$?
set -e
exit $rc
