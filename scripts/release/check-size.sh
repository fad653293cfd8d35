#!/usr/bin/env bash
# Checks that the shipped program less its payloads stays within its budget of 150 KiB,
# and that its payloads start at a page in the file, where Wine maps them instead of
# reading 4 MB at start (Update/Update-i686.ld puts them there).
#   scripts/release/check-size.sh BUILD_DIR
set -euo pipefail
build=${1:-build/i686}
. "$(dirname "$0")/need-tools.sh"
. "$(dirname "$0")/program-size.sh"
need_tools check-size i686-w64-mingw32-objdump stat
measure_program "$build" 2> >(sed 's/^/check-size: FAIL: /' >&2) || exit 1
status=0
if [ "$program_bytes" -gt "$program_budget" ]; then
  echo "check-size: FAIL: $program_file less its payloads is $program_bytes bytes, over its budget of" \
    "$program_budget (file $file_bytes - payloads $payload_bytes); bash scripts/testing/bench.sh shows" \
    "where the bytes come from, docs/benchmarks.md what was done before"
  status=1
fi
if [ $((rsrc_offset % 4096)) -ne 0 ]; then
  echo "check-size: FAIL: the payloads of $program_file start at byte $rsrc_offset of the file, not at" \
    "a page: Wine reads them whole at start; Update/Update-i686.ld pads the section before them"
  status=1
fi
[ $status -ne 0 ] || echo "check-size: $program_file less its payloads is $program_bytes bytes," \
  "within its budget of $program_budget; its payloads start at a page in the file"
exit $status
