#!/bin/sh
# Installs what is missing, builds Kelmora and starts it.
set -e
cd "$(dirname "$0")/.."
./scripts/packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORA_TESTS=OFF -DKELMORA_BENCH=OFF
cmake --build build -j"$(nproc)" --target kelmora
cd build/Kelmora && exec ./kelmora "$@"
