#!/usr/bin/env bash
# Runs a window test on a desktop of its own, as a user's is: a virtual X server (Xvfb) on the
# first display number free on this machine, with a window manager (openbox) that frames,
# stacks and maps the program's windows. Both end with the test, however it ends; nothing
# here waits without a limit.
#
# Usage: on_x11_desktop.sh PROGRAM [ARGUMENT...]
set -euo pipefail

tmp=$(mktemp -d)
server=""
manager=""
stop_all() {
  local pid
  for pid in $manager $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap stop_all EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to ten seconds for the command to succeed.
wait_for() {
  local tries
  for tries in $(seq 100); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The server writes the display number it took to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$tmp/display" \
  >"$tmp/server.log" 2>&1 &
server=$!
has_display() { grep -q '^[0-9][0-9]*$' "$tmp/display"; }
wait_for has_display || { cat "$tmp/server.log" >&2; fail "the X server did not start"; }
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset WAYLAND_DISPLAY

openbox --sm-disable >"$tmp/manager.log" 2>&1 &
manager=$!
# A window manager that runs names its check window on the root window.
manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for manager_runs || { cat "$tmp/manager.log" >&2; fail "the window manager did not start"; }

status=0
QT_QPA_PLATFORM=xcb timeout --kill-after=10 240 "$@" || status=$?
[ "$status" -ne 124 ] || echo "FAIL: the test did not end within four minutes" >&2
exit "$status"
