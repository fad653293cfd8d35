#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12.
# Idempotent: installs nothing when everything is present already. Started while another
# apt runs (an unattended upgrade, a second command started beside this one), it waits
# for that apt's lock and says so, instead of failing.
set -euo pipefail
. "$(dirname "$0")/apt-wait.sh"

packages=(
  cmake make googletest
  g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-posix
  wine64 xvfb xauth fonts-noto-cjk fonts-horai-umefont imagemagick locales file debootstrap
  osslsigncode openssl python3 binutils
)

# The shipped 32-bit program runs in an emulated machine where this kernel runs no 32-bit code.
bash "$(dirname "$0")/../wine/wow64-root.sh" native || packages+=(qemu-system-x86)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt_get update -q
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Wine takes its ANSI code page from the locale, so the Japanese one must exist.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "install-deps: generating ja_JP.UTF-8"
  $sudo sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
