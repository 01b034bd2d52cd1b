#!/usr/bin/env bash
# Runs a command against a fresh Xvfb server of its own. The server picks a free display number itself
# (-displayfd), so window tests started side by side never race for one as xvfb-run -a can.
# usage: with_xvfb.sh COMMAND [ARG...]
set -uo pipefail
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
end=$((SECONDS + ${WAIT_LIMIT:-60}))
until grep -q . "$tmp/display" 2>/dev/null; do
  if ! kill -0 "$xvfb" 2>/dev/null || [ $SECONDS -ge "$end" ]; then
    echo "with_xvfb: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
  fi
  sleep 0.02
done
DISPLAY=:$(head -n1 "$tmp/display") "$@"
