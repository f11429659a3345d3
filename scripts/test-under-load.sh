#!/bin/sh
# Runs the test suite on a loaded machine: builds as scripts/test.sh does,
# starts a CPU load of twice the cores beside it, runs every test once as
# scripts/test.sh does, then runs a set of suites N times more; prints each
# suite's passes, failures and time-outs.  The load stops when this ends.
#
#   scripts/test-under-load.sh [-n N] [-s] [suite ...]
#     -n N   repeat the chosen suites N times (default 3)
#     -s     skip the whole-suite run, only repeat the chosen suites
#     suite  a test area such as gui_collection (default: every display
#            suite and every device suite)
# LOAD sets the number of busy threads (default: twice the cores).
# Tests run at the parallelism of scripts/test.sh (four programs a core, as
# far as the free memory holds them; taken before the load starts).
# Logs of each run are kept in build-test/load-logs/.
set -e
cd "$(dirname "$0")/.."
repeats=3
whole=1
while getopts "n:s" option; do
  case "$option" in
    n) repeats="$OPTARG" ;;
    s) whole=0 ;;
    *) echo "usage: $0 [-n N] [-s] [suite ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

./scripts/build-tests.sh
jobs="$(nproc)"
test_jobs="$(./scripts/test-jobs.sh)"
logs=build-test/load-logs
rm -rf "$logs"
mkdir -p "$logs"
cc -O2 -pthread -o build-test/cpu-load scripts/cpu-load.c

if [ "$#" -eq 0 ]; then
  suites=$(cd tests && for d in gui_*; do [ -d "$d" ] && echo "$d"; done)
  # The suites that run devices, their stand-ins and collections.
  suites="$suites balance collection coordinator daqbox devicesources digitalout interfacebox interfaces platform quistrel
quistrelcollect quistreldiscovery transports usb wireless wirelessunit"
else
  suites="$*"
fi
labels="^($(echo $suites | tr ' ' '|'))\$"

build-test/cpu-load "${LOAD:-$((jobs * 2))}" &
load=$!
trap 'kill "$load" 2>/dev/null || true' EXIT INT TERM

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
run=0
if [ "$whole" -eq 1 ]; then
  echo "Whole suite under load:"
  ctest --test-dir build-test --output-on-failure -j"$test_jobs" >"$logs/whole.log" 2>&1 || status=1
  grep "tests passed" "$logs/whole.log" || true
fi
while [ "$run" -lt "$repeats" ]; do
  run=$((run + 1))
  echo "Repeat $run of $repeats under load"
  ctest --test-dir build-test --output-on-failure -j"$test_jobs" -L "$labels" >"$logs/repeat-$run.log" 2>&1 ||
    status=1
done
kill "$load" 2>/dev/null || true

# Each result line: "  3/262 Test  #45: sanitized.gui_collection.1 ....   Passed   12.3 sec".
echo
echo "Per suite (every run above):"
cat "$logs"/*.log | awk '
  / Test +#[0-9]+: / {
    name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
    suite = name; sub(/^(sanitized|optimized)\./, "", suite); sub(/\.[0-9]+$/, "", suite)
    if ($0 ~ /Passed/) pass[suite]++
    else if ($0 ~ /Timeout/) { out[suite]++; bad[name]++ }
    else { fail[suite]++; bad[name]++ }
    seen[suite] = 1
  }
  END {
    for (s in seen) printf "  %-24s %4d passed %3d failed %3d timed out\n", s, pass[s], fail[s], out[s] | "sort"
    close("sort")
    for (n in bad) printf "  not passed: %s (%d)\n", n, bad[n] | "sort"
    close("sort")
  }'
echo "Logs: $logs/"
exit "$status"
