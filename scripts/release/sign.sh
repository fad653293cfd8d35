#!/usr/bin/env bash
# Signs a program file in place with Authenticode (SHA-256), time-stamped when a server
# is given. What to sign with comes from the environment:
#   QUORVINT_SIGN_CERT           the code-signing certificate, with its chain (PEM or DER)
#   QUORVINT_SIGN_KEY            its private key
#   QUORVINT_SIGN_PASSWORD       the key's password, if it has one
#   QUORVINT_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server (optional)
#   scripts/release/sign.sh FILE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FILE" >&2; exit 2; }
file=$1
cert=${QUORVINT_SIGN_CERT:?QUORVINT_SIGN_CERT names no certificate}
key=${QUORVINT_SIGN_KEY:?QUORVINT_SIGN_KEY names no private key}
for f in "$cert" "$key"; do
  [ -r "$f" ] || { echo "sign: cannot read $f" >&2; exit 1; }
done

args=(sign -certs "$cert" -key "$key" -h sha256)
if [ -n "${QUORVINT_SIGN_TIMESTAMP_URL:-}" ]; then
  args+=(-ts "$QUORVINT_SIGN_TIMESTAMP_URL")
fi

# osslsigncode writes only a new file: sign into a private folder, then replace.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
signed=$work/signed
# The password reaches osslsigncode through a pipe, never on a command line that `ps`
# shows, nor in a file on the disk, nor in the signing tool's environment.
password=${QUORVINT_SIGN_PASSWORD-}
unset QUORVINT_SIGN_PASSWORD
if [ -n "$password" ]; then
  osslsigncode "${args[@]}" -readpass <(printf '%s' "$password") -in "$file" -out "$signed"
else
  osslsigncode "${args[@]}" -in "$file" -out "$signed"
fi
cp -f "$signed" "$file"
