#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMONDREL_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

program="$build/ui/main/mondrel"
if [[ ! -x "$program" ]]; then
  echo "Everything that exists so far is built, but the program itself (the main window) is not there yet."
  exit 0
fi
exec "$program" "$@"
