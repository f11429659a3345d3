#!/bin/sh
# Runs a command with an X server of its own: Xvfb on a display it picks
# itself, so that display suites can run side by side.  The program's
# trace lines are left out of what it prints, so that a failure's own
# messages stand out in a long log.
set -u
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!
# Waits for the server however long a loaded machine takes, while it lives.
while [ ! -s "$work/display" ]; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "The X server did not start:" >&2
    cat "$work/log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$work"
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
traces='^(Prefs file: |gzstreambuf::open: |[A-Za-z_][A-Za-z0-9_]* [A-Za-z_~][A-Za-z0-9_]*\([0-9]+\) : )'
{ "$@" 2>&1; echo "$?" >"$work/status"; } | grep --line-buffered -Ev "$traces"
status=$(cat "$work/status" 2>/dev/null || echo 1)
# A server that has not taken its signal (one seen still starting up) is
# asked again, then killed: the run never waits for it for ever.
kill "$server" 2>/dev/null
tries=0
while kill -0 "$server" 2>/dev/null && [ "$tries" -lt 100 ]; do
  tries=$((tries + 1))
  sleep 0.05
  if [ $((tries % 20)) -eq 0 ]; then
    kill "$server" 2>/dev/null
  fi
done
kill -9 "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$work"
exit "$status"
