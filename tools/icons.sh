#!/usr/bin/env bash
# Renders the hicolor PNG icons from the scalable one. Run after changing
# assets/icons/org.cromlet.cromlet.svg and commit the PNGs it writes.
# Needs rsvg-convert (Debian: librsvg2-bin) and optipng when present.
set -euo pipefail
cd "$(dirname "$0")/.."
svg=assets/icons/org.cromlet.cromlet.svg
for size in 16 22 24 32 48 64 128 256; do
  out=assets/icons/${size}x${size}/org.cromlet.cromlet.png
  mkdir -p "$(dirname "$out")"
  rsvg-convert --width "$size" --height "$size" --format png --output "$out" "$svg"
done
echo "icons written under assets/icons"
