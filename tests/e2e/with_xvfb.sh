#!/usr/bin/env bash
# Runs a command under an Xvfb of its own: with_xvfb.sh COMMAND [ARG...]. The server picks a free display itself
# (-displayfd), so window tests side by side never share one or lose theirs (xvfb-run -a races on its lock files).
set -uo pipefail
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 1 600); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with_xvfb: Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "with_xvfb: Xvfb gave no display in 30 s" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
unset XAUTHORITY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11  # a game that cannot reach this server fails rather than running off-screen
"$@"
