# measure_program BUILD_DIR: what the shipped program file costs less its payloads, and
# where its payloads' section starts in the file. Sourced by check-size.sh and by the
# benchmarks, so that the figure they print is the one the test command judges. Sets:
#   program_file    the program's path
#   file_bytes      its size
#   payload_bytes   the payload files the build embedded (its payloads.rc)
#   program_bytes   file_bytes - payload_bytes: the program's own code and resources
#   rsrc_offset     the file offset of .rsrc, where the payloads are
# Returns 1, with a message, when the build or its list of payloads is missing.
program_budget=153600  # 150 KiB

measure_program() {
  local build=$1 list file
  program_file=$build/Update/Update.exe
  list=$build/generated/payloads.rc
  [ -f "$program_file" ] || { echo "no program in $program_file: build the preset first" >&2; return 1; }
  payload_bytes=0
  while read -r file; do
    payload_bytes=$((payload_bytes + $(stat -c %s "$file")))
  done < <(sed -n 's/^[0-9]* BDATA "\(.*\)"$/\1/p' "$list" 2>/dev/null)
  [ "$payload_bytes" -gt 0 ] || { echo "no payloads listed in $list" >&2; return 1; }
  file_bytes=$(stat -c %s "$program_file")
  program_bytes=$((file_bytes - payload_bytes))
  rsrc_offset=$(i686-w64-mingw32-objdump -h "$program_file" | awk '$2 == ".rsrc" { print $6 }')
  [ -n "$rsrc_offset" ] || { echo "no .rsrc section in $program_file" >&2; return 1; }
  rsrc_offset=$((16#$rsrc_offset))
}
