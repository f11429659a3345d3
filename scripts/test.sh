#!/bin/sh
# Installs what is missing, builds Kelmora with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test twice: against that build
# and against an optimized copy of the library compiled as a Release build
# compiles it (-O3, without the sanitizers).  Display tests start X servers
# of their own (Xvfb).
set -e
cd "$(dirname "$0")/.."
start=$(date +%s)
./scripts/build-tests.sh
built=$(date +%s)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
# Four test programs a core, as far as the free memory holds them: the
# display suites spend most of their time waiting for their toolkit's timers
# and their X server, not computing.
ctest --test-dir build-test --output-on-failure -j"$(./scripts/test-jobs.sh)" || status=$?
end=$(date +%s)

echo "Build: $((built - start)) s; tests: $((end - built)) s"
exit "$status"
