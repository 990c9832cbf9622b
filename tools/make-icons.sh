#!/usr/bin/env bash
# Makes the committed application icons again: the SVG from the start picture's shapes, then the
# 48 and 128 pixel PNGs from that SVG with rsvg-convert (librsvg2-bin).
#   tools/make-icons.sh [BUILD_DIR]   BUILD_DIR defaults to build-test
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-test}
cmake --build "$build" --target make_icon
icons=data/icons
mkdir -p "$icons/scalable" "$icons/48x48" "$icons/128x128"
"$build/tools/make_icon" >"$icons/scalable/org.vorel.Vorel.svg"
for size in 48 128; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$icons/${size}x${size}/org.vorel.Vorel.png" "$icons/scalable/org.vorel.Vorel.svg"
done
echo "Made $icons/scalable/org.vorel.Vorel.svg, $icons/48x48 and $icons/128x128"
