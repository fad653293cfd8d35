#!/usr/bin/env bash
# The shipped program's suites: the end-to-end tests of build/i686/Update/Update.exe and
# the 32-bit unit suites (build/i686-tests), in both code pages, under the WoW64 Wine.
# Runs inside it:  scripts/wine/wow64-run.sh scripts/testing/test-shipped.sh [CTEST_ARGS...]
# QUORVINT_PASSES=serial runs the code pages one after the other instead of side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
tests=build/i686-tests
# One prefix, booted once and copied for each pass: under emulation a boot takes minutes.
template=$(mktemp -d /tmp/quorvint-template.XXXXXX)
trap 'rm -rf "$template"' EXIT
start=$(date +%s)
scripts/wine/with-wine.sh --template "$template" true
printf '== Wine prefix booted in %d s\n' $(($(date +%s) - start))

# payload_intake checks the build's configure step with the host's toolchain, which
# this root lacks; the 64-bit run covers it. The timeout only ends a hung suite: under
# emulation on a busy host a suite takes many times what it takes natively.
# Each pass runs CTest in a folder of its own, a copy of the build's test lists (their
# paths are absolute), where CTest keeps each test's whole output (Testing/Temporary/
# LastTest.log): two passes side by side would write over each other's in the build.
pass() {
  local locale=$1 lists=$tests/passes/$1 begin took rc=0
  shift
  rm -rf "$lists"
  mkdir -p "$lists"
  (cd "$tests" && find . -path ./passes -prune -o -name CTestTestfile.cmake -exec cp --parents {} "passes/$locale" \;)
  echo "== shipped 32-bit build/i686/Update/Update.exe and the 32-bit suites ($tests) under $("$WINE" --version) (WoW64), LC_ALL=$locale"
  begin=$(date +%s)
  LC_ALL=$locale scripts/wine/with-wine.sh --display --template "$template" \
    ctest --test-dir "$lists" --output-on-failure --timeout 3600 -E '^payload_intake$' "$@" || rc=$?
  took=$(($(date +%s) - begin))
  printf '== LC_ALL=%s took %d:%02d\n' "$locale" $((took / 60)) $((took % 60))
  return $rc
}

# The big suites take the registry's lock, so a pass runs mostly one test program at a
# time; under emulation each pass then keeps about one of the machine's processors busy,
# and the two code pages, each in its own prefix, run side by side.
status=0
if [ "${QUORVINT_PASSES:-}" = serial ]; then
  for locale in ja_JP.UTF-8 C.UTF-8; do
    pass "$locale" "$@" || status=1
  done
else
  pids=()
  for locale in ja_JP.UTF-8 C.UTF-8; do
    { pass "$locale" "$@" 2>&1 | sed -u "s/^/[$locale] /"; } &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
fi
exit $status
