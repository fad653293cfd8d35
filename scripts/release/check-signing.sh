#!/usr/bin/env bash
# Signs a copy of the program as the release does, with a throwaway certificate made on
# the spot and a time stamp from a throwaway time-stamp server on this machine, verifies
# both against the throwaway CA, and shows that the signed program still runs and patches
# a sample installation with the payloads it embeds.
#   scripts/release/check-signing.sh [PROGRAM [WINE]]
# PROGRAM: an Update.exe inside a build folder (default build/x64/Update/Update.exe); the
# payloads it must write are read from that build's generated/payloads.rc.
# WINE: the Wine that runs it (default /usr/lib/wine/wine64; a WoW64 Wine for the 32-bit
# program). PLAYER (environment): the player tool, default build/x64/tools/player/player.exe.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. scripts/release/need-tools.sh
need_tools check-signing openssl osslsigncode python3 cmp
program=$(realpath -- "${1:-build/x64/Update/Update.exe}")
wine=${2:-/usr/lib/wine/wine64}
player=$(realpath -- "${PLAYER:-build/x64/tools/player/player.exe}")
payloads_rc=$(dirname "$(dirname "$program")")/generated/payloads.rc
for f in "$program" "$player" "$payloads_rc"; do
  [ -f "$f" ] || { echo "check-signing: $f is missing (build first)" >&2; exit 2; }
done

work=$(mktemp -d)
tsa=""
trap '[ -z "$tsa" ] || kill "$tsa" 2>/dev/null; rm -rf "$work"' EXIT
status=0
fail() { echo "check-signing: FAIL: $*"; status=1; }

# A throwaway CA and a code-signing certificate it issued, whose key has a password.
pki=$work/pki
mkdir "$pki"
password="throwaway-$RANDOM$RANDOM"
{
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$pki/ca.key" -out "$pki/ca.pem" -days 2 \
    -subj "/CN=Quorvint throwaway test CA" \
    -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign,cRLSign"
  openssl req -newkey rsa:2048 -keyout "$pki/signer.key" -passout fd:3 -out "$pki/signer.csr" \
    -subj "/CN=Quorvint throwaway test signer" 3< <(printf '%s\n' "$password")
  printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$pki/ext"
  openssl x509 -req -in "$pki/signer.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial -days 2 \
    -extfile "$pki/ext" -out "$pki/signer.pem"
  # The time-stamp authority, and its configuration for `openssl ts -reply`.
  openssl req -newkey rsa:2048 -nodes -keyout "$pki/tsa.key" -out "$pki/tsa.csr" -subj "/CN=Quorvint throwaway TSA"
  printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n' >"$pki/tsa-ext"
  openssl x509 -req -in "$pki/tsa.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial -days 2 \
    -extfile "$pki/tsa-ext" -out "$pki/tsa.pem"
} >"$work/openssl.log" 2>&1 || { cat "$work/openssl.log" >&2; exit 1; }
echo 01 >"$pki/tsa-serial"
cat >"$pki/tsa.cnf" <<'EOF_TSA'
[ tsa ]
default_tsa = throwaway
[ throwaway ]
serial = ./tsa-serial
default_policy = 1.2.3.4.1
other_policies = 1.2.3.4.1
digests = sha256
signer_digest = sha256
accuracy = secs:1
ess_cert_id_alg = sha256
EOF_TSA
python3 scripts/release/throwaway-tsa.py "$pki" >"$work/tsa.port" 2>"$work/tsa.log" &
tsa=$!
for _ in $(seq 100); do [ -s "$work/tsa.port" ] && break; sleep 0.1; done
[ -s "$work/tsa.port" ] || { cat "$work/tsa.log" >&2; echo "check-signing: the time-stamp server did not start" >&2; exit 1; }

# Signed exactly as the release signs.
signed=$work/bin/Update.exe
mkdir "$work/bin"
cp "$program" "$signed"
QUORVINT_SIGN_CERT=$pki/signer.pem QUORVINT_SIGN_KEY=$pki/signer.key QUORVINT_SIGN_PASSWORD=$password \
  QUORVINT_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/tsa.port")/" \
  bash scripts/release/sign.sh "$signed" >"$work/sign.log" 2>&1 || { cat "$work/sign.log"; fail "signing failed"; }
! grep -qF -- "$password" "$work/sign.log" || fail "signing printed the key's password"

if osslsigncode verify -in "$signed" -CAfile "$pki/ca.pem" -TSA-CAfile "$pki/ca.pem" >"$work/verify.log" 2>&1 &&
  grep -q '^Signature verification: ok' "$work/verify.log"; then
  echo "check-signing: signature verified against the throwaway CA ($(grep -m1 'Message digest algorithm' "$work/verify.log" | tr -s ' '))"
else
  cat "$work/verify.log"; fail "the signature does not verify"
fi
grep -q 'Message digest algorithm *: SHA256' "$work/verify.log" || fail "the signature's digest is not SHA-256"
grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log" || fail "the signature has no valid time stamp"
# Signing only appends: without its signature the file is the program, byte for byte.
osslsigncode remove-signature -in "$signed" -out "$work/unsigned.exe" >/dev/null 2>&1 &&
  cmp -s "$work/unsigned.exe" "$program" || fail "signing changed more than it appended"

# Payload id -> embedded file, for the normal edition's three archives.
payload_file() { sed -n "s/^$1 BDATA \"\\(.*\\)\"\$/\\1/p" "$payloads_rc"; }
expected=("Arc00.dat=$(payload_file 133)" "Arc01.dat=$(payload_file 134)" "Arc04.dat=$(payload_file 135)")

# The signed program on a sample installation, driven by the player.
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=${WINESERVER:-/usr/lib/wine/wineserver}
WINE=$wine WINESERVER=$wineserver LC_ALL=ja_JP.UTF-8 scripts/wine/with-wine.sh --display bash -c '
  set -u
  player=$1 signed=$2 out=$3
  shift 3
  game=$WINEPREFIX/drive_c/Games/Quorvint
  "$WINE" "$player" sample "C:\\Games\\Quorvint" || exit 1
  . scripts/wine/windows-path.sh
  "$WINE" "$player" play "$(windows_path "$signed")" 2>&1 | tr -d "\r" >"$out/play.log"
  for pair in "$@"; do
    if cmp -s "$game/${pair%%=*}" "${pair#*=}"; then
      echo "${pair%%=*} patched" >>"$out/archives.log"
    else
      echo "${pair%%=*} NOT patched with ${pair#*=}" >>"$out/archives.log"
    fi
  done
' check "$player" "$signed" "$work" "${expected[@]}" || fail "the signed program could not be run"

sed 's/^/   /' "$work/play.log" 2>/dev/null || true
grep -q '修正パッチが適応されました。' "$work/play.log" 2>/dev/null || fail "the signed program did not report the patch"
if [ -f "$work/archives.log" ]; then
  sed 's/^/   /' "$work/archives.log"
  ! grep -q 'NOT' "$work/archives.log" || fail "the archives do not hold the program's payloads"
else
  fail "the archives were not checked"
fi

[ $status -ne 0 ] || echo "check-signing: the signed program verifies, runs and writes its payloads"
exit $status
