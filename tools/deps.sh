#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those
# already installed. Usage: tools/deps.sh [run|package|test|corpus]
#   run      build and run the window (qt6-wayland: native Wayland sessions;
#            dpkg-dev: Debian's hardening flags, dpkg-buildflags)
#   package  also build the Debian package (file; dpkg-shlibdeps comes with dpkg-dev)
#   test     also every test: Xvfb and its tools, a dark colour scheme
#            (qt6ct) and GNOME's (the GTK platform theme), Xlib for closing
#            the window as a window manager does, the desktop file and package checkers, the icon renderer,
#            hyperfine for ./bench, the m68k assembler that rebuilds the fixture ROM,
#            blastem to run a ROM cromlet-cli put edited and save its state
#   corpus   also what tools/corpus.py needs: git to export mirrors, lua5.4
#            for the Sonic disassemblies' build scripts (blastem, from the test
#            list, takes states of the game images that boot)
set -euo pipefail

mode=${1:-run}
packages=(cmake g++ ninja-build dpkg-dev qt6-base-dev qt6-wayland libpng-dev zlib1g-dev libcli11-dev fonts-liberation fonts-dejavu-core)
if [ "$mode" = corpus ]; then
  packages+=(git lua5.4)
  mode=test
fi
if [ "$mode" = package ] || [ "$mode" = test ]; then
  packages+=(file)
fi
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick xclip
             qt6ct qt6-gtk-platformtheme libx11-dev desktop-file-utils appstream lintian groff-base librsvg2-bin
             hyperfine time python3 binutils-m68k-linux-gnu blastem)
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
