#!/usr/bin/env bash
# Prints the program's performance figures against their targets, each measured side by
# side with its reference in one run (ratios, since these machines are shared and noisy).
# Benchmarks report; they exit 0 when they ran, whatever the figures.
#   scripts/bench.sh [BUILD_DIR_X64 [BUILD_DIR_I686]]
set -euo pipefail
cd "$(dirname "$0")/.."
x64=${1:-build/x64}
i686=${2:-build/i686}

bash scripts/install-deps.sh >/dev/null
for pair in "x64:$x64" "i686:$i686"; do
  preset=${pair%%:*} dir=${pair#*:}
  [ -f "$dir/CMakeCache.txt" ] || cmake --preset "$preset" -B "$dir" >/dev/null
  cmake --build "$dir" -j "$(nproc)" >/dev/null
done

echo "== Quorvint Update.exe benchmarks ($(date -u +%F), 64-bit build under wine64 here; size of the 32-bit build)"
scripts/with-wine.sh --display bash -c '
  "$WINE" "$1/tests/bench/bench_patch.exe" patch || true
  "$WINE" "$1/tests/bench/bench_patch.exe" detection || true
  "$WINE" "$1/tests/bench/bench_patch.exe" memory || true
  "$WINE" "$1/tests/bench/bench_startup.exe" "$(realpath "$1/Update/Update.exe")" \
      "$(realpath "$1/tests/bench/bench_minimal_dialog.exe")" || true
' bench "$x64" 2>&1 | tr -d '\r'

# The program file less its payloads: what the program's own code and resources cost.
exe="$i686/Update/Update.exe"
payload_bytes=4065788
size=$(stat -c %s "$exe")
code=$((size - payload_bytes))
verdict=met; [ $code -le 262144 ] || verdict="NOT MET"
printf '%-34s %10d bytes (file %d - payloads %d; target <= 262144)  %s\n' \
  "4. 32-bit Update.exe less payloads" "$code" "$size" "$payload_bytes" "$verdict"
echo "   sections of the 32-bit Update.exe (the .rsrc section holds the payloads):"
i686-w64-mingw32-objdump -h "$exe" | while read -r idx name size _; do
  [[ $idx =~ ^[0-9]+$ ]] && printf "     %-8s %8d bytes\n" "$name" "$((16#$size))"
done
echo "   DLLs it imports: $(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
exit 0
