#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those
# already installed. Usage: tools/deps.sh [run|test]
set -euo pipefail

packages=(cmake g++ ninja-build qt6-base-dev libpng-dev libcli11-dev fonts-liberation fonts-dejavu-core)
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick xclip hyperfine time)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
