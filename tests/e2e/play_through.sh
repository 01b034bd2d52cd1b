#!/usr/bin/env bash
# The real game under Xvfb: focus, intro, PLAY, GO, countdown, the first level forfeited by leaving the window,
# game over, replay into a fresh level, Escape; checks its log and exit status. Each step waits for the screen
# or log line that the previous one leads to.
# usage: play_through.sh GAME OUTDIR   (run inside Xvfb: tests/e2e/with_xvfb.sh or xvfb-run)
set -euo pipefail
GAME=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/window_lib.sh"
log=$out/play_through.log

start_game "$log" || fail "no window"
focus_in
# A focus round trip must neither crash nor start a second copy of the music.
focus_out
focus_in
wait_screen 2 || fail "the intro did not end on the main menu"
shot "$out/main_menu.png"
click_at 400 262 # PLAY
wait_screen 3 || fail "PLAY did not lead to the pre-game screen"
click_at 400 340 # GO
wait_screen 4 || fail "GO did not start the countdown"
shot "$out/countdown.png"
wait_screen 5 || fail "the countdown did not end on the first level"
shot "$out/level.png"
focus_out        # leaving the window forfeits the level...
wait_line iseinam || fail "the level did not hear the deactivation"
focus_in         # ...and coming back shows the game-over screen
wait_line gryztam || fail "the level did not hear the activation"
wait_screen 26 || fail "no game-over screen"
shot "$out/game_over.png"
click_at 400 340 # PLAY AGAIN: the countdown, then a fresh first level
wait_screen 4 2 || fail "PLAY AGAIN did not start the countdown"
wait_screen 5 2 || fail "the replay did not reach the first level"
shot "$out/replayed_level.png"
press_key Escape
status=0
wait_game || status=$?

[ "$status" -eq 0 ] || fail "exit status $status"
first=$(grep -v '^morvane: ' "$log" | head -n1)
[ "$first" = "version: ${EXPECTED_VERSION:-1.0.0}" ] || fail "first debug line is '$first'"
# The ad server of a test build does not exist: its downloads fail, one line each.
! grep -v "^morvane: cannot download " "$log" | grep -qiE "AddressSanitizer|runtime error|cannot" || fail "errors in the log"
# The level hears the notices after the screen flow: one forfeit, once.
[ "$(grep -cx iseinam "$log")" -eq 1 ] || fail "expected one 'iseinam'"
[ "$(grep -cx gryztam "$log")" -eq 1 ] || fail "expected one 'gryztam'"
[ "$(grep -nx iseinam "$log" | cut -d: -f1)" -lt "$(grep -nx gryztam "$log" | cut -d: -f1)" ] || fail "'gryztam' before 'iseinam'"
echo "ok: played to the first level, forfeited it, replayed and exited on Escape"
