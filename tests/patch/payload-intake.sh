#!/usr/bin/env bash
# Checks the build's payload intake: a payload of the wrong size and a release build
# without payloads fail to configure with a message that names the problem; complete
# payloads are embedded and recorded with their SHA-256; a placeholder build marks the
# program's caption and version record, a complete one does not.
#   payload-intake.sh [CMAKE [WINDRES]]
set -u
cmake=${1:-cmake}
windres=${2:-x86_64-w64-mingw32-windres}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# configure NAME PAYLOAD_DIR [CMAKE_ARGS...]: output, on one line, in $work/NAME.log
configure() {
  local name=$1 dir=$2
  shift 2
  "$cmake" -S "$here/payload-intake" -B "$work/build-$name" -DQUORVINT_PAYLOAD_DIR="$dir" "$@" >"$work/raw.log" 2>&1
  local result=$?
  tr -s ' \n' '  ' <"$work/raw.log" >"$work/$name.log"
  return $result
}
fail() { echo "FAIL: $*"; status=1; }
expect_in_log() { grep -qF -- "$2" "$work/$1.log" || fail "$1: output lacks \"$2\""; }

# Payloads of the catalogue's ids and sizes, as cmake/Payloads.cmake holds them; the
# last one of them also one byte short.
complete=$work/complete
mkdir -p "$work/empty" "$work/wrong"
bash "$here/../../scripts/testing/make-stand-in-payloads.sh" "$complete" || { echo "FAIL: no stand-in payloads"; exit 1; }
ids=($(ls "$complete" | sed -n 's/^payload-\([0-9]*\)\.bin$/\1/p' | sort -n))
first=${ids[0]} last=${ids[${#ids[@]} - 1]}
last_size=$(stat -c %s "$complete/payload-$last.bin")
cp "$complete"/payload-*.bin "$work/wrong/"
head -c $((last_size - 1)) /dev/urandom >"$work/wrong/payload-$last.bin"

if configure wrong-size "$work/wrong"; then
  fail "a payload one byte short was accepted"
fi
expect_in_log wrong-size "$work/wrong/payload-$last.bin holds $((last_size - 1)) bytes, the catalogue needs $last_size bytes"

if configure release-without "$work/empty" -DQUORVINT_RELEASE=ON; then
  fail "a release build took placeholders"
fi
expect_in_log release-without "Payload $first is missing"

configure placeholders "$work/empty" || fail "a build with placeholders failed to configure"
expect_in_log placeholders "PLACEHOLDER BUILD"

# The program's resources as configured by build NAME, written back as text by windres
# (which spells Japanese as \xHHHH escapes; 30c6 30b9 30c8 7528 is "テスト用").
resources_of() {
  mkdir -p "$work/res-$1"
  : >"$work/res-$1/Update.exe.manifest"
  "$windres" -I "$here/../../Update" -I "$work/res-$1" -I "$work/build-$1/generated" \
    -O res "$here/../../Update/Update.rc" -o "$work/res-$1/Update.res" &&
    "$windres" -i "$work/res-$1/Update.res" -O rc
}
marks=(
  'CAPTION L"\\x3010\\x30c6\\x30b9\\x30c8\\x7528'                      # the main dialog's caption
  'VALUE "FileDescription", L".*\\x30c6\\x30b9\\x30c8\\x7528'
  'VALUE "PrivateBuild"'
  'FILEFLAGS 0x8$'                                                   # VS_FF_PRIVATEBUILD
)
# expect_marks NAME yes|no
expect_marks() {
  resources_of "$1" >"$work/$1.rc" || { fail "$1: Update.rc did not compile"; return; }
  local mark
  for mark in "${marks[@]}"; do
    if grep -Eq -- "$mark" "$work/$1.rc"; then
      [ "$2" = yes ] || fail "$1: the program is marked as a placeholder build ($mark)"
    else
      [ "$2" = no ] || fail "$1: the placeholder build's program lacks its mark ($mark)"
    fi
  done
}
expect_marks placeholders yes

if configure release "$complete" -DQUORVINT_RELEASE=ON; then
  generated=$work/build-release/generated
  grep -qF "$last BDATA \"$complete/payload-$last.bin\"" "$generated/payloads.rc" || fail "payloads.rc does not embed payload $last"
  sha=$(sha256sum "$complete/payload-$last.bin" | cut -c1-8)
  grep -q "{$last, $last_size, {0x${sha:0:2},0x${sha:2:2},0x${sha:4:2},0x${sha:6:2}," "$generated/PayloadHashes.h" ||
    fail "PayloadHashes.h does not record the SHA-256 of payload $last"
  if grep -qF "PLACEHOLDER" "$work/release.log"; then fail "a complete build warned of placeholders"; fi
  expect_marks release no
else
  fail "a release build with every payload failed to configure"
fi

[ $status -ne 0 ] || echo "payload intake: wrong size and missing payloads refused, complete payloads recorded, placeholder builds marked"
exit $status
