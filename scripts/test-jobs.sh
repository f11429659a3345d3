#!/bin/sh
# Prints how many test programs to run at once: four a core (the display
# suites mostly wait for their toolkit's timers and their X server), but no
# more than the free memory holds (a sanitized test program keeps up to
# about 800 MB), and at least two.  KELMORA_TEST_JOBS, when set, gives the
# number instead.
if [ -n "$KELMORA_TEST_JOBS" ]; then
  echo "$KELMORA_TEST_JOBS"
  exit 0
fi
cores="$(nproc)"
jobs=$((cores * 4))
available_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null)"
if [ -n "$available_kb" ]; then
  by_memory=$((available_kb / 800000))
  [ "$by_memory" -lt "$jobs" ] && jobs="$by_memory"
fi
[ "$jobs" -lt 2 ] && jobs=2
echo "$jobs"
