#!/usr/bin/env bash
# The patch, detection, memory and start-up figures of one build, in a throwaway prefix
# of the Wine in WINE (scripts/testing/bench.sh picks it).
#   scripts/testing/bench-run.sh BUILD_DIR UPDATE_EXE
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/wine/with-wine.sh --display bash -c '
  "$WINE" "$1/tests/bench/bench_patch.exe" patch || true
  "$WINE" "$1/tests/bench/bench_patch.exe" detection || true
  "$WINE" "$1/tests/bench/bench_patch.exe" memory || true
  "$WINE" "$1/tests/bench/bench_startup.exe" "$(realpath "$2")" \
      "$(realpath "$1/tests/bench/bench_minimal_dialog.exe")" \
      "$(realpath "$1/tests/bench/bench_minimal_with_folders.exe")" || true
  "$WINE" "$1/tests/bench/bench_patch.exe" startup || true
' bench "$1" "$2" 2>&1 | tr -d '\r'
