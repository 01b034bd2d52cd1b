#!/usr/bin/env bash
# The click that brings the window back counts: on the main menu the window loses the focus, gets it back,
# and PLAY is clicked at once (in the same xdotool run, well within X11's 10 ms after the focus-in).
# usage: focus_click.sh GAME OUTDIR   (run inside Xvfb: tests/e2e/with_xvfb.sh or xvfb-run)
set -euo pipefail
GAME=$1
out=$2
mkdir -p "$out"
. "$(dirname "$0")/window_lib.sh"
log=$out/focus_click.log

start_game "$log" || fail "no window"
focus_in
wait_screen 2 || fail "the intro did not end on the main menu"
focus_out
xdotool windowmap --sync "$WID" windowfocus --sync "$WID" mousemove --window "$WID" 400 262 click 1 # PLAY
wait_screen 3 || fail "the click that brought the window back did not reach PLAY"
press_key Escape
status=0
wait_game || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "ok: the click that brought the window back left the main menu"
