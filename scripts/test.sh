#!/usr/bin/env bash
# Installs what is missing, builds the shipped 32-bit program and the two test builds,
# and runs every suite twice: with the Japanese ANSI code page (932) and the Western one
# (1252). The 64-bit build runs under Debian's wine64; the shipped 32-bit Update.exe and
# the 32-bit suites run under a Wine built for WoW64 (scripts/wine/wow64-root.sh): natively
# where this machine runs 32-bit code, in an emulated machine where it does not. Then the
# release checks: a reproducible build and a test-signed program.
#   scripts/test.sh [CTEST_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/testing/install-deps.sh
jobs=$(nproc)

for preset in i686 x64 i686-tests; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
bash scripts/release/check-artefacts.sh build/i686

status=0
for locale in ja_JP.UTF-8 C.UTF-8; do
  echo "== 64-bit build (build/x64) under Debian's wine64, LC_ALL=$locale"
  LC_ALL=$locale scripts/wine/with-wine.sh --display \
    ctest --preset x64 -j "$jobs" "$@" || status=1
done

# Nothing about the shipped program is skipped: no WoW64 Wine, no pass.
bash scripts/wine/wow64-root.sh ensure
scripts/wine/wow64-run.sh --limit 3600 scripts/testing/test-shipped.sh -j "$jobs" "$@" || status=1

echo "== release checks: a reproducible build, a test-signed program"
bash scripts/release/check-reproducible.sh || status=1
bash scripts/release/check-signing.sh build/x64/Update/Update.exe || status=1

exit $status
