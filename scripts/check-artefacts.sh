#!/usr/bin/env bash
# Checks that the shipped build is 32-bit and needs no DLL beyond Windows' own.
#   scripts/check-artefacts.sh BUILD_DIR
set -euo pipefail
build=${1:-build/i686}
# Windows' own DLLs that the program may import; anything else would have to ship beside it.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|comctl32|msvcrt|bcrypt|ntdll|ole32|shlwapi|psapi|version)\.dll$'
status=0
while IFS= read -r -d '' exe; do
  if ! file "$exe" | grep -q 'PE32 executable.*Intel 80386'; then
    echo "check-artefacts: $exe is not a PE32 i386 file: $(file -b "$exe")"; status=1
  fi
  while read -r dll; do
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
      echo "check-artefacts: $exe imports $dll, which is not part of Windows"; status=1
    fi
  done < <(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$build" -name '*.exe' -not -path '*/CMakeFiles/*' -print0)
[ $status -ne 0 ] || echo "check-artefacts: 32-bit files in $build import only Windows' own DLLs"
exit $status
