#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMONDREL_TESTS=OFF -DMONDREL_BENCH=ON
cmake --build "$build" -j"$(nproc)"
# Benchmarks that draw need an X display with OpenGL: each runs on its own Xvfb with Mesa.
export QT_QPA_PLATFORM=xcb
for b in "$build"/bench/*/bench_*; do
  [[ -x "$b" ]] && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$b" "$@"
done
