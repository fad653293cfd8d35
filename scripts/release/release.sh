#!/usr/bin/env bash
# Builds the program meant for players from the payloads, in a clean folder, and writes
# dist/Update.exe and dist/SHA256SUMS; signs the program when a certificate is given.
#   scripts/release/release.sh
# Payloads: payloads/payload-<id>.bin, or the folder QUORVINT_PAYLOAD_DIR. Every one must
# be there: the build takes no placeholders.
# Signing (optional; see scripts/release/sign.sh): QUORVINT_SIGN_CERT, QUORVINT_SIGN_KEY,
# QUORVINT_SIGN_PASSWORD, QUORVINT_SIGN_TIMESTAMP_URL.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build/release
dist=$root/dist
payloads=$(realpath -m -- "${QUORVINT_PAYLOAD_DIR:-$root/payloads}")

bash scripts/testing/install-deps.sh

if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  echo "release: commit $(git -C "$root" rev-parse HEAD)"
  if [ -n "$(git -C "$root" status --porcelain)" ]; then
    echo "release: WARNING: the working tree has uncommitted changes; this build cannot be made again from a commit"
  fi
fi

# A clean build every time: nothing cached from an earlier configuration (such as a
# placeholder build) can reach the program.
rm -rf "$build" "$dist"
cmake --preset i686 -B "$build" -DQUORVINT_RELEASE=ON -DQUORVINT_PAYLOAD_DIR="$payloads"
cmake --build "$build" -j "$(nproc)" --target Update
bash scripts/release/check-artefacts.sh "$build"

mkdir -p "$dist"
cp "$build/Update/Update.exe" "$dist/Update.exe"
if [ -n "${QUORVINT_SIGN_CERT:-}" ] || [ -n "${QUORVINT_SIGN_KEY:-}" ]; then
  bash scripts/release/sign.sh "$dist/Update.exe"
  if [ -n "${QUORVINT_SIGN_TIMESTAMP_URL:-}" ]; then
    echo "release: signed with $QUORVINT_SIGN_CERT, time-stamped by $QUORVINT_SIGN_TIMESTAMP_URL"
  else
    echo "release: signed with $QUORVINT_SIGN_CERT, without a time stamp (QUORVINT_SIGN_TIMESTAMP_URL):" \
      "the signature stops being valid when the certificate expires"
  fi
else
  echo "release: UNSIGNED: no certificate given (QUORVINT_SIGN_CERT and QUORVINT_SIGN_KEY);" \
    "browsers and Windows will warn players about this download"
fi
(cd "$dist" && sha256sum Update.exe >SHA256SUMS)
echo "release: wrote dist/Update.exe ($(stat -c %s "$dist/Update.exe") bytes) and dist/SHA256SUMS:"
cat "$dist/SHA256SUMS"
