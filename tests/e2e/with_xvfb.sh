#!/usr/bin/env bash
# Runs a command under an Xvfb of its own: with_xvfb.sh COMMAND [ARG...]. Window tests run side by side, and
# servers that start and stop at once on the same low display numbers can take each other's sockets away
# (xvfb-run -a and -displayfd both reuse them): each server here takes a random number from a wide range,
# another one when that is busy, and says through -displayfd when it is ready.
set -uo pipefail
tmp=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }; rm -rf "$tmp"' EXIT
for _ in $(seq 1 20); do
  n=$((1000 + RANDOM % 30000))
  : >"$tmp/display"
  Xvfb ":$n" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1 600); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$tmp/display" ] && break
  wait "$xvfb" 2>/dev/null
  xvfb=""
done
[ -n "$xvfb" ] || { echo "with_xvfb: no Xvfb could start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$n"
unset XAUTHORITY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11  # a game that cannot reach this server fails rather than running off-screen
"$@"
