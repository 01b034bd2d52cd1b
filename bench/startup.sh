#!/usr/bin/env bash
# Start-up time of the real game: process start to its first frame on screen, under Xvfb, over several runs.
# usage: bench/startup.sh [RUNS]   (MORVANE_BUILD_DIR picks the build, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
game=${MORVANE_BUILD_DIR:-build}/morvane
[ -x "$game" ] || { echo "startup: build the game first ($game)" >&2; exit 1; }
export GAME=$game RUNS=$runs
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  export SDL_AUDIODRIVER=dummy MORVANE_EXIT_AFTER_FIRST_FRAME=1
  "$GAME" 2>/dev/null  # warm-up: page cache, font cache
  for _ in $(seq 1 "$RUNS"); do
    t0=$(date +%s%N)
    "$GAME" 2>/dev/null
    t1=$(date +%s%N)
    echo $(( (t1 - t0) / 1000 ))
  done' | sort -n | awk '{ v[NR] = $1 } END {
    printf "start-up to first frame over %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
      NR, v[1] / 1000, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000, v[NR] / 1000 }'
