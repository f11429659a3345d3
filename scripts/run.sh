#!/bin/sh
# Installs what is missing, builds Kelmora and starts it.  The program runs
# in the folder it was started from, so document paths given to it are the
# caller's; it finds its installation from its own file.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$top"
  ./scripts/packages.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORA_TESTS=OFF -DKELMORA_BENCH=OFF
  cmake --build build -j"$(nproc)" --target kelmora
)
exec "$top/build/Kelmora/kelmora" "$@"
