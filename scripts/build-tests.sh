#!/bin/sh
# Installs what is missing and builds Kelmora with its test suites in
# build-test: AddressSanitizer and UndefinedBehaviorSanitizer, and an
# optimized copy of the library that every suite also runs against.
set -e
cd "$(dirname "$0")/.."
./scripts/packages.sh

# A compiler cache, when there is one, reuses the objects of earlier runs of
# this checkout folder.  Not across folders: a precompiled header names the
# files it holds by their full paths, so one taken from another checkout makes
# every header it holds count twice.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

# Line tables only (-g1): the sanitizers' reports name files and lines, and
# the build is quicker than with full debugging information.
# The benchmarks are compiled too, never run here (they measure an optimized
# build, see bench/README.md), so that they never stop compiling.
# The library's files are compiled in batches (KELMORA_UNITY): headers are read once per batch.
cmake -G Ninja -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKELMORA_SANITIZE=ON -DKELMORA_BENCH=ON \
  -DKELMORA_OPTIMIZED_COPY=ON -DKELMORA_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
cmake --build build-test -j"$(nproc)"
