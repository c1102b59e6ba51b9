#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent and quick when everything is present: only missing packages are fetched.
# Packages come without their recommendations, so every tool the build calls is named here
# (cmake only recommends make).
set -euo pipefail

PACKAGES=(
  cmake make g++ ccache pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libhivex-dev libhivex-bin libwin-hivex-perl
  zlib1g-dev
  fonts-liberation2 fonts-urw-base35 fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  libkissfft-dev libfftw3-dev
  poppler-utils
  libxcb1-dev libxcb-xfixes0-dev libxcb-xtest0-dev xvfb xauth openbox
  # The German locale's sources: the tests build a comma-decimal locale from them into
  # the build folder with localedef (no root, nothing generated system-wide).
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
