#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The program opens windows: without a display it could only abort, so say so before building.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${QT_QPA_PLATFORM:-xcb}" =~ ^(xcb|wayland) ]]; then
  echo "Mondrel needs a graphical display, and none is set (DISPLAY is empty)." >&2
  echo "Start it in a desktop session, over ssh with -X, or under a virtual display: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi
scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMONDREL_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

exec "$build/ui/main/mondrel" "$@"
