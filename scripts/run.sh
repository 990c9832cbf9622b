#!/usr/bin/env bash
# Installs what is missing, builds the program in Release in the checkout and starts it from the
# folder this was called in, so that its save dialogs propose the user's folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "vorel: no display found (DISPLAY is not set); run this in a graphical session." >&2
  exit 2
fi
bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOREL_WERROR=OFF \
  -DVOREL_TESTS=OFF -DVOREL_BENCH=OFF >/dev/null
cmake --build "$top/build-release" --target vorel vorel-cli
exec "$top/build-release/vorel" "$@"
