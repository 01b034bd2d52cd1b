#!/usr/bin/env bash
# The real game under Xvfb: focus, intro, PLAY, GO, countdown, the first level forfeited by leaving the window,
# game over, replay into a fresh level, Escape; checks its log and exit status.
# usage: play_through.sh GAME OUTDIR   (run inside xvfb-run)
set -euo pipefail
GAME=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/window_lib.sh"
log=$out/play_through.log

start_game "$log"
focus_in
# A focus round trip must neither crash nor start a second copy of the music.
focus_out
focus_in
sleep 5          # the intro runs 50 frames at 12 fps
shot "$out/main_menu.png"
click_at 400 262 # PLAY
sleep 0.5
click_at 400 340 # GO
sleep 1.5
shot "$out/countdown.png"
sleep 2.5        # the countdown's 38 frames end on the first level
shot "$out/level.png"
sleep 1          # past the level's 700 ms start: the clock runs
focus_out        # leaving the window forfeits the level...
sleep 0.5
focus_in         # ...and coming back shows the game-over screen
sleep 0.5
shot "$out/game_over.png"
click_at 400 340 # PLAY AGAIN: the countdown, then a fresh first level
sleep 4.5
shot "$out/replayed_level.png"
press_key Escape
status=0
wait_game 10 || status=$?

fail() { echo "FAIL: $*" >&2; echo "--- game log:" >&2; cat "$log" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
first=$(head -n1 "$log")
[ "$first" = "version: ${EXPECTED_VERSION:-1.0.0}" ] || fail "first log line is '$first'"
! grep -qiE "AddressSanitizer|runtime error|cannot" "$log" || fail "errors in the log"
# The level hears the notices after the screen flow: one forfeit, once.
[ "$(grep -cx iseinam "$log")" -eq 1 ] || fail "expected one 'iseinam'"
[ "$(grep -cx gryztam "$log")" -eq 1 ] || fail "expected one 'gryztam'"
[ "$(grep -nx iseinam "$log" | cut -d: -f1)" -lt "$(grep -nx gryztam "$log" | cut -d: -f1)" ] || fail "'gryztam' before 'iseinam'"
echo "ok: played to the first level, forfeited it, replayed and exited on Escape"
