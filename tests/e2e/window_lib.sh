# Helpers for driving the real game window under Xvfb with xdotool; sourced by the window tests and scripts.
# Needs: GAME (the binary). Sets GAME_PID, WID and GAME_LOG. Every wait is for something the game did, within
# WAIT_LIMIT seconds (default 60: CI runs the window tests beside the rest of the suite on a loaded machine).
WAIT_LIMIT=${WAIT_LIMIT:-60}

# Ends a test: what failed ($FAIL_WHAT names the case, when set), then the game's log; stops the game.
fail() {
  echo "FAIL${FAIL_WHAT:+ ($FAIL_WHAT)}: $*" >&2
  echo "--- game log:" >&2
  cat "${GAME_LOG:-/dev/null}" >&2
  [ -z "${GAME_PID:-}" ] || kill "$GAME_PID" 2>/dev/null || true
  exit 1
}

# Starts the game with its stderr into $1 and waits for its window. GAME_ARGS, when set (even empty),
# replaces the default argument --verbose, whose lines the waits below read. SDL may replace its first
# window while it sets up the renderer, so the window is looked up only once the game has said READY_LINE
# (an extended regular expression, by default its first screen), which it says after that.
start_game() {
  GAME_LOG=$1
  local args
  read -r -a args <<<"${GAME_ARGS---verbose}"
  GAME_VERBOSE=0
  for a in "${args[@]}"; do [ "$a" = --verbose ] && GAME_VERBOSE=1; done
  : >"$GAME_LOG"
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software} \
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$GAME" "${args[@]}" 2>"$GAME_LOG" &
  GAME_PID=$!
  wait_match "${READY_LINE:-^morvane: screen 1$}" || return 1
  WID=""
  wait_for "its window appeared" window_found
}
window_found() { WID=$(xdotool search --name '^Morvane$' 2>/dev/null | head -n1 || true); [ -n "$WID" ]; }

# Waits until the command "${@:2}" succeeds, within WAIT_LIMIT seconds and while the game runs (with one last
# try once it has ended); otherwise says that the game ended or the time ran out before $1, and fails.
wait_for() {
  local what=$1 end=$((SECONDS + WAIT_LIMIT))
  shift
  while [ $SECONDS -lt $end ]; do
    "$@" && return 0
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      "$@" && return 0
      echo "the game ended before $what" >&2
      return 1
    fi
    sleep 0.02
  done
  echo "$WAIT_LIMIT s passed before $what" >&2
  return 1
}

# Waits until the game's log holds ${2:-1} lines matching grep's arguments $1 (e.g. -xF LINE).
wait_grep() { wait_for "its log said '$2' (x${3:-1})" log_has "$1" "$2" "${3:-1}"; }
log_has() { [ "$(grep -c $1 -- "$2" "$GAME_LOG" || true)" -ge "$3" ]; }
# The line $1, at least ${2:-1} times.
wait_line() { wait_grep -xF "$1" "${2:-1}"; }
# A line matching the extended regular expression $1, at least ${2:-1} times.
wait_match() { wait_grep -E "$1" "${2:-1}"; }

# Waits until screen $1 has been entered ${2:-1} times.
wait_screen() { wait_line "morvane: screen $1" "${2:-1}"; }

# Waits until the game has taken the focus ($1 activated) or lost it ($1 deactivated): under --verbose the game
# says so; without it only the X focus can be watched.
wait_focus() { wait_for "it was $1" has_focus "$1"; }
has_focus() {
  if [ "$GAME_VERBOSE" = 1 ]; then
    [ "$(grep -xE 'morvane: (activated|deactivated)' "$GAME_LOG" | tail -n1 || true)" = "morvane: $1" ]
  else
    [ "$1" = deactivated ] || [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$WID" ]
  fi
}

# Focus-in as a window manager would give it (Xvfb has none), and focus-out; each waits until the game has it.
give_focus() { xdotool windowmap --sync "$WID"; xdotool windowfocus --sync "$WID"; }
focus_in() { give_focus; wait_focus activated || fail "the game did not take the focus"; }
focus_out() { xdotool windowunmap --sync "$WID"; wait_focus deactivated || fail "the game did not lose the focus"; }

# A left click at stage coordinates: the window opens at 800x480, one window pixel a stage pixel.
click_at() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
# A key that ends the game can take the window away before xdotool sends the key's release: the waits
# that follow judge what the press did.
press_key() { xdotool key --window "$WID" "$1" 2>/dev/null || true; }
shot() { import -window "$WID" "$1"; }

# Waits up to $1 seconds (default WAIT_LIMIT) for the game to end; its exit status, 124 on time-out (and kills it).
wait_game() {
  local end=$((SECONDS + ${1:-$WAIT_LIMIT}))
  while [ $SECONDS -lt $end ]; do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      return $?
    fi
    sleep 0.02
  done
  kill "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  return 124
}
