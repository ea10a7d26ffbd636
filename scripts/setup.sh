#!/usr/bin/env bash
# setup.sh [play]: installs the Debian packages the build needs, only those that are missing; with
# `play`, only those a build to play needs (no test framework, benchmarks, browser or second
# compiler).
set -euo pipefail

play=(g++ cmake make ninja-build pkg-config nlohmann-json3-dev libsndfile1-dev libopenal-dev libopenal-data
      libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libboost-dev libssl-dev libqrencode-dev
      libspeechd-dev speech-dispatcher flite1-dev)
packages=("${play[@]}" clang lld dpkg-dev ccache libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool
          chromium libnss3-tools python3)
[ "${1:-}" = play ] && packages=("${play[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup.sh: these packages are missing and there is no sudo here to install them:" >&2
      echo "  ${missing[*]}" >&2
      echo "setup.sh: install them as root (su -c 'apt-get install ${missing[*]}'), then run this again" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
