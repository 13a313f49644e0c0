#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs all tests. Tests that need OpenGL run on Xvfb with Mesa.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMONDREL_SANITIZE=ON -DMONDREL_TESTS=ON
cmake --build "$build" -j"$(nproc)"

# intercept_tls_get_addr=0: the leak check at exit follows the dynamic thread-local blocks that it
# records through __tls_get_addr, and this runtime takes some blocks of today's glibc for an old
# layout with a header, reads the words before them as a block's place and size, and scans from
# near address 0 ("Tracer caught signal 11"). It struck now and then, in any program that loads Mesa
# or Qt's xcb platform, after every test of it had passed. Unrecorded, those blocks are not roots of
# the scan: that could only add leak reports, never hide one.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:suppressions=$PWD/tests/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=xcb
# -noreset: by default the X server resets whenever its last client leaves, and a test process that
# connects during that moment fails; with tests starting and ending in parallel that happens.
# Each test runs once: one that fails only sometimes is a fault to mend, not to retry. The time-out is
# each test's; a suite run in one process has it for each of its tests (MONDREL_TEST_TIMEOUT).
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 600 "$@"
