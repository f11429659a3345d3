#!/bin/sh
# Builds Kelmora with ThreadSanitizer in build-tsan and runs the threaded
# suites under it: messaging, USB, the transports, the serial line, the
# interface box, collection, the coordinator, the handheld logger, the GPS
# receiver, the wireless unit, and the handheld, shell, collection and GPS
# views (with an X server of their own).
# Any suite name given as an argument is run in place of that list.  Races
# inside the toolkit's libraries are suppressed by tests/support/tsan.supp.
set -e
cd "$(dirname "$0")/.."
top="$PWD"

export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
jobs="${JOBS:-$(nproc)}"
suites="${*:-messaging usb transports serial interfacebox collection coordinator handheld gps quistrel gui_handheld gui_shell gui_collection gui_gps}"

cmake -G Ninja -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKELMORA_TSAN=ON -DKELMORA_BENCH=OFF \
  -DKELMORA_OPTIMIZED_COPY=OFF -DKELMORA_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
targets=""
for suite in $suites; do
  targets="$targets ${suite}_tests"
done
# shellcheck disable=SC2086
cmake --build build-tsan -j"$jobs" --target $targets

export TSAN_OPTIONS="suppressions=$top/tests/support/tsan.supp halt_on_error=1 second_deadlock_stack=1"
mkdir -p build-tsan/tests/run-tsan
cd build-tsan/tests/run-tsan
status=0
for suite in $suites; do
  echo "== $suite"
  program="$top/build-tsan/tests/${suite}_tests"
  case "$suite" in
    gui*) "$top/tests/support/run-with-display.sh" "$program" --gtest_brief=1 || status=1 ;;
    *) "$program" --gtest_brief=1 || status=1 ;;
  esac
done
exit "$status"
