#!/usr/bin/env bash
# The shipped program's suites under the WoW64 Wine: the end-to-end tests of
# build/i686/Update/Update.exe in both code pages, and the 32-bit unit suites
# (build/i686-tests), each under one of them.
# Runs inside it:  scripts/wine/wow64-run.sh scripts/testing/test-shipped.sh [--after FILE] [CTEST_ARGS...]
# --after FILE: the builds are still running; once the prefix is booted, wait until FILE
# says "ok" (anything else: the builds failed, nothing to test).
# QUORVINT_PASSES=serial runs the code pages one after the other instead of side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
after=""
if [ "${1:-}" = --after ]; then after=$2; shift 2; fi
tests=build/i686-tests
# One prefix, booted once and copied for each pass: under emulation a boot takes minutes.
template=$(mktemp -d /tmp/quorvint-template.XXXXXX)
trap 'rm -rf "$template"' EXIT
start=$(date +%s)
scripts/wine/with-wine.sh --template "$template" true
printf '== Wine prefix booted in %d s\n' $(($(date +%s) - start))
if [ -n "$after" ]; then
  start=$(date +%s)
  until [ -s "$after" ]; do sleep 5; done
  printf '== waited %d s for the builds\n' $(($(date +%s) - start))
  [ "$(cat "$after")" = ok ] || { echo "== the 32-bit builds failed: nothing to test"; exit 1; }
fi

# What each code page's pass leaves to the other. The shipped program's own runs
# (e2e_tests, e2e_mounted) go in both: its choices, its end-to-end runs, its code page;
# those that no code page can change (e2e_any_code_page: the search for DLLs above all)
# in one.
# The unit suites run in both code pages in the 64-bit passes, natively; here they show
# what the 32-bit width can change (sizes, the WoW64 views of the registry and of the
# system and Program Files folders), which one code page shows, so each runs under one:
# the engine's under 932 but its recovery model, which runs under 1252 with the support
# library's and the decisions', and the crash tests one choice about the saves under
# each. A suite not named here runs in both.
declare -A left_to_other=(
  [ja_JP.UTF-8]='e2e_any_code_page|support_tests|support_full_disk|support_failing_flush|decisions_tests|windows_only_in_host|patch_crash_tests_saves_kept|patch_model_tests'
  [C.UTF-8]='patch_tests|patch_mount_tests|patch_crash_tests_saves_removed'
)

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
    ctest --test-dir "$lists" --output-on-failure --timeout 3600 -E "^(payload_intake|${left_to_other[$locale]})\$" "$@" || rc=$?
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
