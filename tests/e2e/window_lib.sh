# Helpers for driving the real game window under Xvfb with xdotool; sourced by the window tests and scripts.
# Needs: GAME (the binary). Sets GAME_PID and WID.

# Starts the game with stderr into $1 and waits for its window.
start_game() {
  local log=$1
  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software} \
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$GAME" 2>"$log" &
  GAME_PID=$!
  WID=""
  # Up to 30 s: a sanitizer build on a loaded machine starts slowly.
  for _ in $(seq 1 600); do
    WID=$(xdotool search --name '^Morvane$' 2>/dev/null | head -n1 || true)
    [ -n "$WID" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || { echo "game ended before its window appeared" >&2; return 1; }
    sleep 0.05
  done
  [ -n "$WID" ] || { echo "no game window after 30 s" >&2; return 1; }
}

# Focus-in as a window manager would give it (Xvfb has none).
focus_in() { xdotool windowmap --sync "$WID"; xdotool windowfocus --sync "$WID"; }
focus_out() { xdotool windowunmap --sync "$WID"; }

# A left click at stage coordinates: the window opens at 800x480, one window pixel a stage pixel.
click_at() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
press_key() { xdotool key --window "$WID" "$1"; }
shot() { import -window "$WID" "$1"; }

# Waits up to $1 seconds for the game to end; prints its exit status, 124 on time-out (and kills it).
wait_game() {
  local limit=$1
  for _ in $(seq 1 $((limit * 20))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      return $?
    fi
    sleep 0.05
  done
  kill "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  return 124
}
