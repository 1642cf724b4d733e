#!/usr/bin/env bash
# Installs the Debian packages Tolvane needs to build, run and test.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build clang-format-14
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-webengine-dev
  libqt6opengl6-dev libgl-dev qt6-translations-l10n
  libjsoncpp-dev libxlsxwriter-dev zlib1g-dev libx11-dev libxtst-dev python3-openpyxl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-arphic-uming fonts-dejavu-core python3
  xvfb xauth openbox x11-utils wmctrl xdotool imagemagick locales
  g++-mingw-w64-x86-64 wine64
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests run the client under a Latin-1 locale too: make it when missing.
if ! locale -a 2>/dev/null | grep -qix 'en_US\.iso88591'; then
  $SUDO localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1
fi
# The Windows client under Wine takes its code page (936, GBK) from a
# Chinese locale, as on a Chinese Windows: make it when missing.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf8'; then
  $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
