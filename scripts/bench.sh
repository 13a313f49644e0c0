#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMONDREL_TESTS=OFF -DMONDREL_BENCH=ON
cmake --build "$build" -j"$(nproc)"
# The scene benchmarks draw with OpenGL: without a display they run on Xvfb.
run=()
[[ -z "${DISPLAY:-}" ]] && run=(xvfb-run -a -s "-screen 0 1280x1024x24")
for b in "$build"/bench/*/bench_*; do
  [[ -x "$b" ]] && "${run[@]}" "$b" "$@"
done
