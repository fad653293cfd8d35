#!/usr/bin/env bash
# Proves the release build reproducible: runs scripts/release/release.sh (unsigned) in two copies
# of these sources at two different paths, with the same payloads, and compares the two
# programs byte for byte; neither may hold a path of the machine that built it.
#   scripts/release/check-reproducible.sh
# The payloads are stand-ins (random bytes of the catalogue's sizes), the same for both builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. scripts/release/need-tools.sh
need_tools check-reproducible tar cmp sha256sum strings i686-w64-mingw32-objdump
work=$(mktemp -d /tmp/quorvint-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

payloads=$work/payloads
bash scripts/testing/make-stand-in-payloads.sh "$payloads"

# The sources as they stand in this working tree, committed or not, without builds.
copy_sources() {
  mkdir -p "$1"
  if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$1"
  else
    tar --exclude=./build --exclude=./dist -cf - . | tar -xf - -C "$1"
  fi
}
copies=("$work/a/quorvint" "$work/second/copy/of/the/sources")
for src in "${copies[@]}"; do
  copy_sources "$src"
  echo "check-reproducible: building in $src"
  if ! env -u QUORVINT_SIGN_CERT -u QUORVINT_SIGN_KEY -u QUORVINT_SIGN_PASSWORD -u QUORVINT_SIGN_TIMESTAMP_URL \
    QUORVINT_PAYLOAD_DIR="$payloads" bash "$src/scripts/release/release.sh" >"$src.log" 2>&1; then
    tail -30 "$src.log"
    echo "check-reproducible: FAIL: the release build failed in $src"
    exit 1
  fi
done

status=0
a=${copies[0]}/dist/Update.exe
b=${copies[1]}/dist/Update.exe
if cmp -s "$a" "$b"; then
  echo "check-reproducible: both builds gave the same $(stat -c %s "$a") bytes, SHA-256 $(sha256sum "$a" | cut -d' ' -f1)"
else
  echo "check-reproducible: FAIL: the two builds differ in $(cmp -l "$a" "$b" | wc -l) bytes; PE headers:"
  header() { (cd "$(dirname "$1")" && i686-w64-mingw32-objdump -x Update.exe | sed -n '4,40p'); }
  diff <(header "$a") <(header "$b") || true
  status=1
fi
cmp -s "${copies[0]}/dist/SHA256SUMS" "${copies[1]}/dist/SHA256SUMS" || { echo "check-reproducible: FAIL: SHA256SUMS differ"; status=1; }

# Paths of the build machine, in 8-bit and in UTF-16 text.
for exe in "$a" "$b"; do
  { strings -a "$exe" && strings -a -el "$exe"; } >"$work/strings" ||
    { echo "check-reproducible: FAIL: strings could not read $exe"; exit 1; }
  leaks=$(grep -F -e "$work" -e "$root" "$work/strings" || true)
  [ -z "$leaks" ] || { echo "check-reproducible: FAIL: $exe holds paths of the build machine:"; echo "$leaks"; status=1; }
done
exit $status
