#!/usr/bin/env bash
# CTest's emulator: starts a Windows program with the Wine that scripts/wine/with-wine.sh
# chose (Debian's wine64, or the WoW64 Wine of scripts/wine/wow64-root.sh).
exec "${WINE:?run the tests under scripts/wine/with-wine.sh}" "$@"
