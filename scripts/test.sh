#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs all tests. Tests that need OpenGL run on Xvfb with Mesa.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMONDREL_SANITIZE=ON -DMONDREL_TESTS=ON
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:suppressions=$PWD/tests/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=xcb
# -noreset: by default the X server resets whenever its last client leaves, and a test process that
# connects during that moment fails; with tests starting and ending in parallel that happens.
# Each test runs once: one that fails only sometimes is a fault to mend, not to retry.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 600 "$@"
