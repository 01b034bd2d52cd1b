#!/usr/bin/env bash
# The game without --verbose on a machine whose sound driver cannot start: it still runs, says so in one
# line and nothing else (no debug log, no screens, none of the sound library's own), and Escape ends it cleanly.
# usage: quiet_and_silent.sh GAME OUTDIR [DRIVER]   (run inside Xvfb: tests/e2e/with_xvfb.sh or xvfb-run)
#   DRIVER: SDL's audio driver, by default one that does not exist; alsa on a machine without a sound card
set -euo pipefail
GAME=$1
out=$2
driver=${3:-no-such-driver}
mkdir -p "$out"
. "$(dirname "$0")/window_lib.sh"
log=$out/quiet_and_silent_$driver.log

if [ "$driver" = alsa ] && compgen -G '/dev/snd/pcm*' >/dev/null; then
  echo "skipped: this machine has a sound card"
  exit 77
fi

GAME_ARGS="" READY_LINE='^morvane: (cannot start audio|no audio device) .*running silent$' SDL_AUDIODRIVER=$driver start_game "$log" ||
  fail "no window, or no word of the missing sound"
focus_in
press_key Escape
status=0
wait_game || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(wc -l <"$log")" -eq 1 ] || fail "more than that one line on stderr"
[ "$driver" != alsa ] || grep -q '^morvane: no audio device (ALSA' "$log" || fail "SDL's ALSA driver never tried a device"
echo "ok: silent, one line, clean exit"
