#!/usr/bin/env bash
# The real game under Xvfb on a broken machine: it must start, draw its texts and end cleanly.
# usage: bad_environment.sh GAME OUTDIR CASE   (run inside xvfb-run)
#   audio_driver_missing   SDL_AUDIODRIVER names no driver: one line on stderr, the game runs silent
#   fonts_unlisted         fontconfig lists no font folders: the texts are still drawn, nothing said
#   font_missing           no font file opens at all: one line, the built-in face draws the texts
#   window_destroyed       another client destroys the game's window: exit status 0, no X errors
set -euo pipefail
GAME=$1
out=$2
case_name=$3
mkdir -p "$out"
. "$(dirname "$0")/window_lib.sh"
log=$out/$case_name.log
shotfile=$out/$case_name.png
FAIL_WHAT=$case_name

# Gold pixels where the main menu's title stands: the title is text, nothing else there is gold.
title_pixels() {
  shot "$shotfile" 2>/dev/null || { echo 0; return; }
  convert "$shotfile" -crop 460x75+170+80 +repage -fuzz 12% -fill black +opaque '#ffc83d' \
    -fill white -opaque '#ffc83d' -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0
}

# Waits up to 60 s for the main menu's title (the intro leads there by itself).
wait_title() {
  local n=0
  for _ in $(seq 1 300); do
    n=$(title_pixels)
    [ "$n" -ge 400 ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
    sleep 0.2
  done
  fail "no title text after 60 s ($n gold pixels)"
}

lines_matching() { grep -c "$1" "$log" || true; }

empty_config=$out/fonts-empty.conf
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig></fontconfig>\n' >"$empty_config"

case "$case_name" in
  audio_driver_missing) export SDL_AUDIODRIVER=nosuchdriver ;;
  fonts_unlisted) export FONTCONFIG_FILE=$empty_config ;;
  font_missing) export FONTCONFIG_FILE=$empty_config MORVANE_FONT=$out/no-such-font.ttf ;;
  window_destroyed) ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac

start_game "$log" || fail "no game window"
trap 'kill "$GAME_PID" 2>/dev/null || true' EXIT  # a failed check must not leave the game running
focus_in
if [ "$case_name" = window_destroyed ]; then
  wait_title
  xdotool windowclose "$WID"   # XDestroyWindow from this client
  status=0
  wait_game 30 || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after the window was destroyed"
  [ "$(lines_matching 'X Error\|XIO')" -eq 0 ] || fail "X errors on stderr"
  echo "ok: the destroyed window ended the game with status 0"
  exit 0
fi
wait_title
# The game may end and destroy its window between xdotool's key press and release: the release then fails.
press_key Escape 2>/dev/null || true
status=0
wait_game 30 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
case "$case_name" in
  audio_driver_missing)
    [ "$(lines_matching '^morvane: cannot start audio')" -eq 1 ] || fail "expected one line about the audio"
    [ "$(lines_matching 'font')" -eq 0 ] || fail "a font line" ;;
  fonts_unlisted)
    [ "$(lines_matching 'no usable font')" -eq 0 ] || fail "a font was there to be found" ;;
  font_missing)
    [ "$(lines_matching '^morvane: no usable font')" -eq 1 ] || fail "expected one line about the font" ;;
esac
! grep -qiE "AddressSanitizer|runtime error" "$log" || fail "sanitizer report"
echo "ok: $case_name: the main menu's title was drawn and Escape ended the game with status 0"
