#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need.
# Only what is missing is installed, so a second call on a ready machine takes seconds.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev libqt6sql6-ibase libqt6sql6-mysql qt6-serialport-dev libgl-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  mariadb-server
  libssl-dev openssl xxd openssh-client libxml2-dev libxml2-utils libxmlsec1-dev xmlsec1
  libcurl4-openssl-dev zlib1g-dev libqrencode-dev libarchive-dev
  softhsm2 libp11-dev p11-kit p11-kit-modules
  libgtest-dev libgmock-dev
  cups-client xvfb xauth xdotool openbox x11-utils faketime zbar-tools zip python3 python3-stdnum python3-crcmod
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# node and npm run the npm test oracles; a machine may already have them from elsewhere.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# The MariaDB package must not start a system server: the tests start their own.
if [ ! -e /usr/sbin/policy-rc.d ] && [ -n "$(printf '%s\n' "${missing[@]}" | grep -x mariadb-server)" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get install -y -qq "${missing[@]}"
