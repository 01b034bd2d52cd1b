#!/usr/bin/env bash
# The main menu's social button hands the profile URL to xdg-open, which passes it on to $BROWSER;
# Escape right after the press ends the game, and the link must still arrive.
# usage: open_link.sh GAME OUTDIR URL   (run inside Xvfb: tests/e2e/with_xvfb.sh or xvfb-run)
set -euo pipefail
GAME=$1
out=$2
url=$3
mkdir -p "$out"
. "$(dirname "$0")/window_lib.sh"
log=$out/open_link.log
got=$out/open_link.args
rm -f "$got"
browser=$out/fake_browser.sh
cat >"$browser" <<EOS
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do printf '%s\n' "\$a"; done; } > "$got.tmp" && mv "$got.tmp" "$got"
EOS
chmod +x "$browser"
export BROWSER=$browser
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

start_game "$log" || fail "no window"
focus_in
wait_screen 2 || fail "the intro did not end on the main menu"
click_at 280 425  # the social button
press_key Escape
status=0
wait_game || status=$?

[ "$status" -eq 0 ] || fail "exit status $status"
grep -qxF "morvane: open $url" "$log" || fail "the game did not say it opened $url"
end=$((SECONDS + WAIT_LIMIT))
while [ ! -f "$got" ] && [ $SECONDS -lt $end ]; do sleep 0.05; done
[ -f "$got" ] || fail "the browser was never started"
expected=$(printf '1\n%s' "$url")
[ "$(cat "$got")" = "$expected" ] || fail "the browser got: $(cat "$got")"
echo "ok: $url reached the browser as its one argument"
