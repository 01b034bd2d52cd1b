#!/usr/bin/env bash
# The main menu with 21 ad images of 4096x4096 (each a valid PNG of about 75 KB) from a loopback ad server, on
# the game's own renderer, beside a bare SDL2 window in the same run. Prints "key value" lines: peak RSS on the
# menu and RSS once it is left for a level (KiB), the longest frame gap on the menu (ms), CPU in the 6 s after a
# menu entry (% of a core), Escape to quit (ms), and the bare window's peak RSS (KiB).
# usage: bench/ad_images.sh GAME SERVER BARE [PORT]   (under an X server: scripts/bench runs it in its Xvfb)
#   GAME: morvane-ad-menu (or any build of it), SERVER: morvane-ad-server, BARE: morvane-bare;
#   PORT: the server's port, default any free one.
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=$1
SERVER=$2
BARE=$3
port=${4:-0}
entry_secs=6
tmp=$(mktemp -d)
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
. tests/e2e/window_lib.sh
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
GAME_VERBOSE=0  # the focus is watched on X: the game measured before may not say when it has it
. bench/measure.sh
served() { grep -c 'served /images/reklama[0-9]*\.png' "$tmp/server.log" || true; }

"$SERVER" "$port" 2>"$tmp/server.log" &
server_pid=$!
until grep -q 'ready' "$tmp/server.log"; do
  kill -0 "$server_pid" 2>/dev/null || { cat "$tmp/server.log" >&2; exit 1; }
  sleep 0.05
done
port=$(sed -n 's/.*ready \([0-9]*\).*/\1/p' "$tmp/server.log")

# The bare window first, still: the floor.
GAME_LOG=$tmp/bare.log
"$BARE" 2>"$GAME_LOG" &
GAME_PID=$!
wait_match '^morvane-bare: shown'
sleep 1
echo "bare-peak-rss-kib $(status_of "$GAME_PID" VmHWM)"
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true

GAME_LOG=$tmp/game.log
AD_SERVER=http://127.0.0.1:$port "$GAME" --verbose 2>"$GAME_LOG" &
GAME_PID=$!
wait_screen 1
wait_for "its window appeared" window_found
focus_in
wait_screen 2
# The first entry: all 21 asked for, then the pictures decoded and shown.
end=$((SECONDS + 60))
while [ "$(served)" -lt 21 ] && [ $SECONDS -lt $end ]; do sleep 0.05; done
sleep "$entry_secs"
# The second entry, through the about screen: what one entry costs once the game runs.
click_at 400 338; wait_screen 27
click_at 400 400; wait_screen 2 2
echo "menu-entry-cpu-percent $(cpu_share "$GAME_PID" "$entry_secs")"
echo "menu-peak-rss-kib $(status_of "$GAME_PID" VmHWM)"
echo "menu-rss-kib $(status_of "$GAME_PID" VmRSS)"
click_at 400 262; wait_screen 3
click_at 400 340; wait_screen 5
sleep 1
echo "left-menu-rss-kib $(status_of "$GAME_PID" VmRSS)"
t0=$(now_us); press_key Escape; wait_game || true; t1=$(now_us)
echo "quit-ms $(((t1 - t0) / 1000))"
sed -n 's/^morvane-ad-menu: longest-gap-ms \([0-9]*\).*/menu-longest-gap-ms \1/p' "$GAME_LOG"
echo "renderer $(sed -n 's/^morvane: renderer //p' "$GAME_LOG" | head -n1 | tr ' ' '_')"
