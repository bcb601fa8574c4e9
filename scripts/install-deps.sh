#!/usr/bin/env bash
# Installs the Debian packages that building and testing the program need,
# by name, skipping what is already present. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3
  clang libclang-rt-dev
  libgtest-dev libgmock-dev googletest
  zlib1g-dev libdeflate-dev libpng-dev libjpeg62-turbo-dev
  libfreetype-dev libfontconfig-dev libharfbuzz-dev fonts-wqy-zenhei fonts-ipaexfont-mincho libharfbuzz-bin
  libx11-dev libxext-dev libxi-dev libxkbcommon-dev libxrandr-dev libxcursor-dev libxfixes-dev xvfb xdotool
  x11-apps netpbm
  python3-pil python3-shapely pngcheck python3-psd-tools imagemagick python3-numpy python3-scipy python3-opencv
  tzdata
  libpixman-1-dev
  libsane-dev sane-utils
  python3-pyftpdlib python3-openssl tinyproxy curl libssl-dev openssl
  libcairo2-dev libcups2-dev poppler-utils qpdf
  libcanberra-dev
  python3-skimage potrace
  liblitehtml-dev libgif-dev
  libassimp-dev assimp-testmodels python3-ezdxf libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
)
# Benchmarks only: installed by scripts/bench.sh.
BENCH_PACKAGES=(libbenchmark-dev libpixman-1-dev libopencv-dev libcairo2-dev libvips-dev libmypaint-dev libpotrace-dev libgeos-dev libx11-dev libxi-dev libxext-dev libxtst-dev xterm)

if [[ "${1:-}" == "--bench" ]]; then
  PACKAGES+=("${BENCH_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
