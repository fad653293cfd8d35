#!/usr/bin/env bash
# Runs the cases of a test program that need a disk whose flush fails, which no Wine
# drive offers: tests/fail-flush.c, built here for this machine and preloaded into
# Wine, fails the flush of every file whose name holds the text in QUORVINT_FLUSH_FAILS.
# Inside scripts/wine/with-wine.sh:
#   tests/with-failing-flush.sh TESTS_EXE GTEST_FILTER
# Where no C compiler is at hand it exits 77, which CTest shows as skipped.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 TESTS_EXE GTEST_FILTER" >&2; exit 2; }
[ -n "${WINE:-}" ] || { echo "with-failing-flush: no Wine: run under scripts/wine/with-wine.sh"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cc -shared -fPIC -O1 -o "$work/fail-flush.so" "$(dirname "$0")/fail-flush.c" -ldl 2>"$work/cc.log"; then
  echo "with-failing-flush: no C compiler for this machine; the cases that need it are skipped"
  sed 's/^/  /' "$work/cc.log"
  exit 77
fi
QUORVINT_FLUSH_FAILS=flush-fails LD_PRELOAD="$work/fail-flush.so" "$WINE" "$1" --gtest_filter="$2"
