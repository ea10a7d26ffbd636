#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(g++ clang lld cmake make ninja-build dpkg-dev pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libsndfile1-dev libopenal-dev libopenal-data
          libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core xvfb xauth xdotool libboost-dev libssl-dev libqrencode-dev libnss3-tools
          chromium python3 libspeechd-dev speech-dispatcher flite1-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
