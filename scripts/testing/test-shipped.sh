#!/usr/bin/env bash
# The shipped program's suites: the end-to-end tests of build/i686/Update/Update.exe and
# the 32-bit unit suites (build/i686-tests), in both code pages, under the WoW64 Wine.
# Runs inside it:  scripts/wine/wow64-run.sh scripts/testing/test-shipped.sh [CTEST_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/../.."
# One prefix, booted once and copied for each run: under emulation a boot takes minutes.
template=$(mktemp -d /tmp/quorvint-template.XXXXXX)
trap 'rm -rf "$template"' EXIT
# payload_intake checks the build's configure step with the host's toolchain, which
# this root lacks; the 64-bit run covers it. The timeout only ends a hung suite: under
# emulation on a busy host a suite takes many times what it takes natively.
status=0
for locale in ja_JP.UTF-8 C.UTF-8; do
  echo "== shipped 32-bit build/i686/Update/Update.exe and the 32-bit suites (build/i686-tests) under $("$WINE" --version) (WoW64), LC_ALL=$locale"
  start=$(date +%s)
  LC_ALL=$locale scripts/wine/with-wine.sh --display --template "$template" \
    ctest --test-dir build/i686-tests --output-on-failure --timeout 3600 -E '^payload_intake$' "$@" || status=1
  took=$(($(date +%s) - start))
  printf '== LC_ALL=%s took %d:%02d (the first also boots the Wine prefix)\n' "$locale" $((took / 60)) $((took % 60))
done
exit $status
