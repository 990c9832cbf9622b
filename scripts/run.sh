#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "vorel: no display found (DISPLAY is not set); run this in a graphical session." >&2
  exit 2
fi
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOREL_WERROR=OFF -DVOREL_TESTS=OFF -DVOREL_BENCH=OFF >/dev/null
cmake --build build-release --target vorel
exec ./build-release/vorel "$@"
