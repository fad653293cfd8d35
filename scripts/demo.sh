#!/usr/bin/env bash
# Runs Update.exe on a sample installation in a throwaway Wine prefix.
#   bash scripts/demo.sh
# With a display (DISPLAY set) the dialog comes up on it and you press the button;
# without one a player program drives it on a virtual display (Xvfb): it ticks the
# check box, presses "アップデート開始" and answers the message. Then the demo shows what
# happened to the files and runs the program once more on the same installation.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" != "--inside" ]; then
  bash scripts/testing/install-deps.sh
  cmake --preset x64 >/dev/null
  cmake --build --preset x64 -j "$(nproc)" --target Update quorvint_player_tool
  interactive=0
  [ -z "${DISPLAY:-}" ] || interactive=1
  echo "== starting a throwaway Wine prefix (the first start takes a few seconds)"
  exec env LC_ALL=ja_JP.UTF-8 DEMO_INTERACTIVE=$interactive \
    scripts/wine/with-wine.sh --display bash "$0" --inside "$root/build/x64"
fi

build=$2
player=$build/tools/player/player.exe
. scripts/wine/windows-path.sh
update=$(windows_path "$build/Update/Update.exe")
game=$WINEPREFIX/drive_c/Games/Quorvint

list_files() {
  (cd "$game" && for f in Arc00.dat Arc01.dat Arc04.dat save*.dat Qsave*.dat config.ini; do
    [ -e "$f" ] && printf '   %-12s %8d bytes\n' "$f" "$(stat -c %s "$f")"
  done) || true
}

# Plays one run: the person at the display, or the player program on Xvfb.
run_update() {
  if [ "$DEMO_INTERACTIVE" = 1 ]; then
    echo "   (the dialog is on your display: $1)"
    "$WINE" "$player" watch "$update"
  else
    "$WINE" "$player" play "$update"
  fi | sed 's/^/   /'
}

# The dialogs' font as players on Windows see it (see the README on Wine's fonts).
"$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'Ume UI Gothic' /f >/dev/null

echo "== a sample installation of the normal edition in C:\\Games\\Quorvint (registered in the uninstall key)"
"$WINE" "$player" sample 'C:\Games\Quorvint'
before=$(list_files)
echo "$before"

echo
echo "== first run of Update.exe"
run_update "keep the check box ticked and press アップデート開始"

echo
echo "== the files afterwards"
list_files
echo "   save files removed:"
diff <(echo "$before" | awk '{print $1}') <(list_files | awk '{print $1}') | sed -n 's/^< /     /p' || true

echo
echo "== second run on the same installation"
run_update "it says the update has already been made; press OK"
