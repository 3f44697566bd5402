#!/usr/bin/env bash
# Installs the packages the project needs on a Debian machine.
set -euo pipefail
pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev libgtest-dev
      libxml2-utils xvfb xauth libgl-dev xdotool imagemagick clang-format
      libreoffice-calc-nogui)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
