#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the project's needs is missing on this machine.
#   install-deps.sh         what building and running the program needs
#   install-deps.sh --test  that, plus what the whole test suite needs
set -euo pipefail

# Qt Charts' CMake package asks for Qt's OpenGL module, whose CMake files qt6-charts-dev does not
# bring along: libqt6opengl6-dev does.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev
          qt6-qpa-plugins qt6-translations-l10n libgl-dev fonts-comic-neue fonts-dejavu-core
          libglpk-dev libnanoflann-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick
             clang libclang-rt-dev clang-format python3 acl attr
             desktop-file-utils appstream dpkg-dev librsvg2-bin dbus-daemon at-spi2-core
             slurm-wlm munge parallel)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Needs root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
