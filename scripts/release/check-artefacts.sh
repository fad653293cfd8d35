#!/usr/bin/env bash
# Checks that the shipped build is 32-bit and imports only DLLs that Windows never looks
# for beside the program, where a planted DLL of the same name would run first.
#   scripts/release/check-artefacts.sh BUILD_DIR
set -euo pipefail
build=${1:-build/i686}
. "$(dirname "$0")/need-tools.sh"
need_tools check-artefacts file i686-w64-mingw32-objdump
# Windows' known DLLs: always mapped from the system folder. Each name below stands in
# the list Windows ships under HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\
# KnownDLLs on Windows 7 SP1 and on Windows 10/11 (Microsoft's "Dynamic-link library
# search order" names that key as the list); ntdll is mapped by the kernel itself.
# version, uxtheme, bcrypt, winmm, dwmapi, comctl32 and the like are not known DLLs: load
# them at run time from the system folder (host/HostLibraries.h).
known='^(ntdll|kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|imm32|msvcrt|psapi)\.dll$'
status=0 checked=0
[ -d "$build" ] || { echo "check-artefacts: FAIL: no build in $build"; exit 1; }
while IFS= read -r -d '' exe; do
  checked=$((checked + 1))
  if ! file "$exe" | grep -q 'PE32 executable.*Intel 80386'; then
    echo "check-artefacts: $exe is not a PE32 i386 file: $(file -b "$exe")"; status=1
  fi
  while read -r dll; do
    name=$(echo "$dll" | tr 'A-Z' 'a-z')
    if echo "$name" | grep -Eq "$known"; then
      continue
    fi
    if [ "$name" = comctl32.dll ]; then
      # Imported, Common Controls 6 and the DLLs it loads by name (uxtheme, ...) are loaded
      # before the program can limit the DLL search: it is loaded at run time instead.
      echo "check-artefacts: $exe imports $dll: load it at run time after the DLL search is limited"; status=1
      continue
    fi
    echo "check-artefacts: $exe imports $dll, which Windows would look for beside the program"; status=1
  done < <(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$build" -name '*.exe' -not -path '*/CMakeFiles/*' -print0)
[ $checked -gt 0 ] || { echo "check-artefacts: FAIL: no program in $build"; exit 1; }
[ $status -ne 0 ] || echo "check-artefacts: 32-bit files in $build import only Windows' known DLLs"
exit $status
