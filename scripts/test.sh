#!/bin/sh
# Installs what is missing, builds Kelmora with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (display tests under Xvfb).
set -e
cd "$(dirname "$0")/.."
./scripts/packages.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKELMORA_SANITIZE=ON -DKELMORA_BENCH=ON
cmake --build build-test -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build-test --output-on-failure -j"$(nproc)"
