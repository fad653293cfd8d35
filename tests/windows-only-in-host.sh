#!/usr/bin/env bash
# Fails when an object of the decisions, the engine or the support library was compiled
# with <windows.h> (or the headers that carry its types) among its includes: only host/
# calls Windows. Reads the dependency files that the compiler wrote beside each object.
#   tests/windows-only-in-host.sh OBJECT...
set -u
[ $# -gt 0 ] || { echo "windows-only-in-host: no objects given"; exit 2; }
status=0
for object in "$@"; do
  deps=$object.d
  if [ ! -f "$deps" ]; then
    echo "FAIL: $deps is missing: build first"
    status=1
    continue
  fi
  if grep -Eiq '/(windows|windef|minwindef|winbase)\.h' "$deps"; then
    echo "FAIL: $(basename "$object" .obj) includes Windows' headers; call Windows through host/"
    status=1
  fi
done
[ $status -ne 0 ] || echo "windows-only-in-host: $# objects, none includes <windows.h>"
exit $status
