#!/usr/bin/env bash
# Installs what is missing, builds the shipped 32-bit program and the two test builds,
# and runs every suite twice: with the Japanese ANSI code page (932) and the Western one
# (1252). The 64-bit build runs under Debian's wine64; the shipped 32-bit Update.exe and
# the 32-bit suites run under a Wine built for WoW64 (scripts/wine/wow64-root.sh): natively
# where this machine runs 32-bit code, in an emulated machine where it does not. Then the
# release checks: a reproducible build and a test-signed program. Ends with each stage's
# time.
#   scripts/test.sh [CTEST_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/testing/stages.sh

jobs=$(nproc)
status=0

build() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

# Lines of a stage that runs beside the others, marked with where they come from.
marked() {
  sed -u "s/^/[$1] /"
}

stage "dependencies" bash scripts/testing/install-deps.sh

# The shipped program's suites take longest (in the emulated machine, most of the run).
# The root they need is made, and the emulated machine boots itself and a Wine prefix,
# while the 32-bit program and its tests build; its passes start once the builds say so
# in $built, and run beside the 64-bit build, its suites and the release checks.
built=build/.i686-tests-built
rm -f "$built"
mkdir -p build
shipped() {
  # Nothing about the shipped program is skipped: no WoW64 Wine, no pass.
  stage "WoW64 root (made or checked)" bash scripts/wine/wow64-root.sh ensure > >(marked root) 2>&1 || return 1
  bash scripts/wine/wow64-root.sh platform
  stage "32-bit suites (WoW64 Wine, both code pages)" scripts/wine/wow64-run.sh --limit 5400 \
    scripts/testing/test-shipped.sh --after "$built" -j "$jobs" "$@" > >(marked 32-bit) 2>&1
}
shipped "$@" &
shipped_job=$!

builds=ok
stage "build i686 (shipped)" build i686 || builds=failed
stage "check imports" bash scripts/release/check-artefacts.sh build/i686 || status=1
stage "check size" bash scripts/release/check-size.sh build/i686 || status=1
[ $builds = failed ] || stage "build i686-tests" build i686-tests || builds=failed
echo "$builds" >"$built"
[ $builds = ok ] || status=1

# Where the 32-bit suites run in the emulated machine, they are the run's longest path:
# the 64-bit side yields the processors to it and takes what it leaves idle.
(
  if bash scripts/wine/wow64-root.sh emulated; then
    renice -n 10 -p $BASHPID >/dev/null
  fi
  rc=0
  stage "build x64" build x64 || rc=1
  for locale in ja_JP.UTF-8 C.UTF-8; do
    echo "== 64-bit build (build/x64) under Debian's wine64, LC_ALL=$locale"
    LC_ALL=$locale stage "64-bit suites, $locale" scripts/wine/with-wine.sh --display \
      ctest --preset x64 -j "$jobs" "$@" || rc=1
  done

  echo "== release checks: a reproducible build, a test-signed program"
  stage "release: reproducible" bash scripts/release/check-reproducible.sh || rc=1
  stage "release: signed program" bash scripts/release/check-signing.sh build/x64/Update/Update.exe || rc=1
  exit $rc
) || status=1

echo "== waiting for the 32-bit suites"
wait "$shipped_job" || status=1
rm -f "$built"
# A red run says whether the Wine under the shipped program is the one last seen green.
bash scripts/wine/wow64-root.sh platform

stage_summary
exit $status
