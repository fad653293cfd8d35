#!/usr/bin/env bash
# Takes docs/dialog.png: the main dialog on a sample installation of the normal edition,
# on a virtual display (Xvfb) in a throwaway Wine prefix.
#   [DPI=144] scripts/testing/screenshot.sh [BUILD_DIR]
# With DPI, Wine's display runs at that many dots per inch (96 is 100 %, 144 is 150 %,
# 192 is 200 %) and the picture goes to docs/dialog-<DPI>dpi.png.
# BUILD_DIR: an x64 build, configured and built if needed. The default, build/screenshot,
# embeds stand-in payloads instead of placeholders, so that the caption is the players'
# one and not a placeholder build's.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath -m -- "${1:-build/screenshot}")

if [ "${1:-}" != "--inside" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    bash scripts/testing/make-stand-in-payloads.sh "$build/stand-in-payloads"
    cmake --preset x64 -B "$build" -DQUORVINT_PAYLOAD_DIR="$build/stand-in-payloads" >/dev/null
  fi
  cmake --build "$build" -j "$(nproc)" --target Update quorvint_player_tool
  # At 200 % the dialog is wider than the virtual display's usual 1024 pixels.
  [ -z "${DPI:-}" ] || export QUORVINT_XVFB_SCREEN=2560x1600x24
  # Always the virtual display: the picture must not depend on the desktop it runs on.
  exec env -u DISPLAY LC_ALL=ja_JP.UTF-8 scripts/wine/with-wine.sh --display bash "$0" --inside "$build"
fi

build=$2
. scripts/wine/windows-path.sh
player=$build/tools/player/player.exe
update=$(windows_path "$build/Update/Update.exe")

# Wine has no "MS UI Gothic", the dialogs' font, and its own choice is wider and cuts the
# labels short. Ume UI Gothic is drawn to its widths (IPA PGothic still cuts three labels).
"$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS UI Gothic' /d 'Ume UI Gothic' /f >/dev/null
picture=docs/dialog.png
if [ -n "${DPI:-}" ]; then
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    "$WINE" reg add "$key" /v LogPixels /t REG_DWORD /d "$DPI" /f >/dev/null
  done
  picture=docs/dialog-${DPI}dpi.png
fi
"$WINE" "$player" sample 'C:\Games\Quorvint'

fifo=$(mktemp -u)
mkfifo "$fifo"
out=$(mktemp)
"$WINE" "$player" show "$update" <"$fifo" >"$out" &
shown=$!
exec 3>"$fifo"
for _ in $(seq 300); do grep -q '^ready' "$out" && break; sleep 0.1; done
read -r _ left top right bottom < <(grep '^ready' "$out") || { echo "screenshot: the dialog did not come up" >&2; cat "$out" >&2; exit 1; }
sleep 0.5  # let the dialog finish painting
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$picture"
echo >&3
exec 3>&-
wait "$shown"
rm -f "$fifo" "$out"
echo "screenshot: wrote $picture ($((right - left))x$((bottom - top)))"
