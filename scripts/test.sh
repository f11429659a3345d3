#!/bin/sh
# Installs what is missing, builds Kelmora with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test twice: against that build
# and against an optimized copy of the library compiled as a Release build
# compiles it (-O3, without the sanitizers).  Display tests start X servers
# of their own (Xvfb).
set -e
cd "$(dirname "$0")/.."
./scripts/packages.sh

# A compiler cache, when there is one, reuses the objects of earlier runs of
# this checkout folder.  Not across folders: a precompiled header names the
# files it holds by their full paths, so one taken from another checkout makes
# every header it holds count twice.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

jobs="$(nproc)"
start=$(date +%s)
# Line tables only (-g1): the sanitizers' reports name files and lines, and
# the build is quicker than with full debugging information.
# The benchmarks are built on their own (see bench/README.md): they measure
# an optimized build, and the test run would only compile them.
# The library's files are compiled in batches (KELMORA_UNITY): headers are read once per batch.
cmake -G Ninja -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKELMORA_SANITIZE=ON -DKELMORA_BENCH=OFF \
  -DKELMORA_OPTIMIZED_COPY=ON -DKELMORA_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
cmake --build build-test -j"$jobs"
built=$(date +%s)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
# Twice as many test programs as cores: the display suites spend most of
# their time waiting for their X server, not computing.
ctest --test-dir build-test --output-on-failure -j"$((jobs * 2))" || status=$?
end=$(date +%s)

echo "Build: $((built - start)) s; tests: $((end - built)) s"
exit "$status"
