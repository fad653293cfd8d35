#!/usr/bin/env bash
# Prints the program's performance figures against their targets, each measured side by
# side with its reference in one run (ratios, since these machines are shared and noisy).
# Benchmarks report; they exit 0 when they ran, whatever the figures.
# The 64-bit build runs under Debian's wine64; the shipped 32-bit program and the 32-bit
# benchmarks run under the WoW64 Wine of scripts/wine/wow64-root.sh where this machine runs
# 32-bit code, and are reported as not measured where it does not.
#   scripts/testing/bench.sh [BUILD_DIR_X64 [BUILD_DIR_I686]]
set -euo pipefail
cd "$(dirname "$0")/../.."
x64=${1:-build/x64}
i686=${2:-build/i686}
i686_tests=build/i686-tests

bash scripts/testing/install-deps.sh >/dev/null
for pair in "x64:$x64" "i686:$i686" "i686-tests:$i686_tests"; do
  preset=${pair%%:*} dir=${pair#*:}
  [ -f "$dir/CMakeCache.txt" ] || cmake --preset "$preset" -B "$dir" >/dev/null
  cmake --build "$dir" -j "$(nproc)" >/dev/null
done

echo "== Quorvint Update.exe benchmarks ($(date -u +%F))"
echo "== 64-bit build ($x64) under Debian's $(/usr/lib/wine/wine64 --version)"
scripts/testing/bench-run.sh "$x64" "$x64/Update/Update.exe"

echo "== shipped 32-bit program ($i686/Update/Update.exe, 32-bit benchmarks from $i686_tests)"
if scripts/wine/wow64-root.sh native; then
  bash scripts/wine/wow64-root.sh ensure
  scripts/wine/wow64-run.sh scripts/testing/bench-run.sh "$i686_tests" "$i686/Update/Update.exe"
else
  for figure in "1. patch speed" "2. detection" "5. start-up"; do
    printf '%-34s not measured: this machine runs no 32-bit code (emulated timings are not a player'"'"'s)\n' "$figure (32-bit)"
  done
  # Memory is no timing: the emulated machine runs the same Wine and the same program.
  echo "   3. memory while patching (32-bit), in the emulated machine:"
  bash scripts/wine/wow64-root.sh ensure
  # Into a file: the machine's serial console is no faithful copy of a program's output.
  figures=build/.bench-memory-i686.txt
  rm -f "$figures"
  scripts/wine/wow64-run.sh --limit 1800 scripts/wine/with-wine.sh bash -c '"$WINE" "$1/tests/bench/bench_patch.exe" memory >"$2"' \
    bench "$i686_tests" "$figures" >/dev/null 2>&1 || true
  if [ -s "$figures" ]; then tr -d '\r' <"$figures"; else echo "   not measured: the emulated machine gave no figures"; fi
fi

# The program file less its payloads: what the program's own code and resources cost,
# measured as the test command's size check measures it.
. scripts/release/program-size.sh
measure_program "$i686"
exe=$program_file
verdict=met; [ "$program_bytes" -le "$program_budget" ] || verdict="NOT MET"
printf '%-34s %10d bytes (file %d - payloads %d; target <= %d)  %s\n' \
  "4. 32-bit Update.exe less payloads" "$program_bytes" "$file_bytes" "$payload_bytes" "$program_budget" "$verdict"
echo "   sections of the 32-bit Update.exe (the .rsrc section holds the payloads):"
i686-w64-mingw32-objdump -h "$exe" | while read -r idx name size _; do
  if [[ $idx =~ ^[0-9]+$ ]]; then printf "     %-8s %8d bytes\n" "$name" "$((16#$size))"; fi
done
echo "   DLLs it imports: $(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
# Where the bytes come from: the link map's input sections summed by library and object.
python3 - "$i686/Update/Update.map" <<'PY'
import collections, re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
text = text[text.find("Linker script and memory map"):]
# A long section name stands alone on its line; its address, size and file follow.
text = re.sub(r"\n (\.\S+)\n\s+0x", r"\n \1 0x", text)
libraries, objects = collections.Counter(), collections.Counter()
for m in re.finditer(r"^ \.(?:text|data|rdata|eh_frame|bss)\S*\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(.+)$", text, re.M):
    source = m.group(2).strip()
    objects[source.rsplit("/", 1)[-1]] += int(m.group(1), 16)
    libraries[re.sub(r"\(.*\)$", "", source).rsplit("/", 1)[-1]] += int(m.group(1), 16)
print("   largest contributors (code, data, unwind tables; from the link map):")
for name, size in libraries.most_common(6):
    print(f"     {size:8d} bytes  {name}")
print("   largest objects:")
for name, size in objects.most_common(12):
    print(f"     {size:8d} bytes  {name}")
# What /LOG costs: its own objects. The file itself grows by whole pages, as its
# sections are page-aligned; docs/benchmarks.md has that figure against a build without it.
log_sources = ("RunLog", "LoggedFiles", "LoggedEngine", "RunEngine", "ProgramLog", "HostLogFile")
log_parts = {n: s for n, s in objects.items() if re.search(r"\b(%s)\.cpp\.obj" % "|".join(log_sources), n)}
print(f"   the log's objects (/LOG): {sum(log_parts.values())} bytes of code, data and unwind tables, in "
      + ", ".join(sorted(re.sub(r".*\((.*)\.cpp\.obj\)$", r"\1", n) for n in log_parts))
      + " (the file grows by whole pages: see docs/benchmarks.md)")
PY
exit 0
