#!/usr/bin/env bash
# The committed icon is the one the start picture's shapes make now, and the PNGs have the sizes
# of the folders they are installed in.
#   icon_test.sh MAKE_ICON ICON_DIR APP_ID
set -euo pipefail
make_icon=$1
icons=$2
id=$3

if ! "$make_icon" | cmp - "$icons/scalable/$id.svg"; then
  echo "icon: the committed SVG is not what the start picture makes; run tools/make-icons.sh"
  exit 1
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20 of its header.
png_size() {
  local words
  words=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
  read -r a b c d e f g h <<<"$words"
  echo "$(((a << 24) | (b << 16) | (c << 8) | d))x$(((e << 24) | (f << 16) | (g << 8) | h))"
}
for size in 48x48 128x128; do
  png=$icons/$size/$id.png
  [[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
    { echo "icon: $png is not a PNG"; exit 1; }
  actual=$(png_size "$png")
  [[ "$actual" == "$size" ]] || { echo "icon: $png is $actual, not $size"; exit 1; }
done
echo "icon: the SVG matches the start picture; PNGs 48x48 and 128x128"
