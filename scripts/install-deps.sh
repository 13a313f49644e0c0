#!/usr/bin/env bash
# Installs every Debian package the project needs. This is the only place packages are named.
#   scripts/install-deps.sh          build, run and test
#   scripts/install-deps.sh --bench  also the programs the benchmarks compare against
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config lld
  # libraries the program links
  qtbase5-dev libqt5opengl5-dev qttools5-dev-tools libqwt-qt5-dev libqt5svg5-dev lib3mf-dev libzip-dev zlib1g-dev
  libusb-1.0-0-dev libboost-dev libboost-regex-dev libpolyclipping-dev libglew-dev libglu1-mesa-dev
  libegl-dev libx11-dev
  # programs the program starts
  avrdude
  # tests: harness, a headless X server with Mesa's software GL, a window manager that places and
  # frames windows on it, a German locale, and independent programs that check our output
  libgtest-dev libgmock-dev xvfb xauth openbox icewm libgl1-mesa-dri locales-all admesh qhull-bin
  assimp-utils assimp-testmodels python3-aiosmtpd openscad prusa-slicer python3-shapely imagemagick
  python3-pil
  # certificates the mail tests make for their TLS server
  openssl
  # a slicer and a converter that made the print-file fixtures (tests/data/gcode/make-fixtures.sh)
  cura-engine gpx
)
bench_packages=(libbenchmark-dev
  cura-engine  # the support and engine benchmarks compare against it (definitions: apt-get download cura)
  time  # GNU time: peak memory of the programs a benchmark compares against
  libjpeg-turbo-progs  # cjpeg: the relief test pictures (tests/data/relief/make-fixtures.py)
  libcgal-demo  # CGAL's demo meshes: outside models the engine is judged on (bench_outside_models)
)

if [[ "${1:-}" == "--bench" ]]; then
  packages+=("${bench_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
