#!/usr/bin/env bash
# The layering check on one-file trees: which includes it lets through and which it stops.
# usage: check_includes_test.sh CHECK_SCRIPT
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# file | include line | ok or fail
cases=(
  'src/level/a.cpp|#include "shell/game.hpp"|fail'
  'src/level/a.cpp|#include "assets/catalog.hpp"|ok'
  'src/level/a.cpp|#include "levels/registry.hpp"|fail'
  'src/levels/a.cpp|#include "shell/kambariai.hpp"|fail'
  'src/levels/a.cpp|#include "level/level.hpp"|ok'
  'src/shell/a.cpp|#include "levels/registry.hpp"|ok'
  'src/shell/a.cpp|#include "ads/carousel.hpp"|ok'
  'src/shell/a.cpp|#include "platform/headless/headless.hpp"|fail'
  'src/shell/a.cpp|#include <SDL.h>|fail'
  'src/shell/a.cpp|#include <map>|ok'
  'src/ads/a.cpp|#include "level/level.hpp"|fail'
  'src/ads/a.cpp|#include <curl/curl.h>|fail'
  'src/assets/a.cpp|#include "level/level.hpp"|fail'
  'src/assets/a.cpp|#include "platform/art.hpp"|ok'
  'src/assets/a.cpp|#include <sys/stat.h>|fail'
  'src/platform/a.cpp|#include <expat.h>|ok'
  'src/platform/a.cpp|#include <pugixml.hpp>|fail'
  'src/platform/a.cpp|#include <fontconfig/fontconfig.h>|fail'
  'src/platform/a.cpp|  #  include <unistd.h>|fail'
  'src/platform/a.cpp|#include "assets/sounds.hpp"|fail'
  'src/platform/a.cpp|#include "platform/sdl/canvas.hpp"|fail'
  'src/platform/headless/a.cpp|#include "shell/game.hpp"|fail'
  'src/platform/headless/a.cpp|#include "platform/stage.hpp"|ok'
  'src/platform/headless/a.cpp|#include <SDL.h>|fail'
  'src/platform/sdl/a.cpp|#include "shell/game.hpp"|fail'
  'src/platform/sdl/a.cpp|#include "assets/sounds.hpp"|fail'
  'src/platform/sdl/a.cpp|#include <SDL.h>|ok'
  'src/platform/sdl/a.cpp|#include <spawn.h>|ok'
  'src/sim/a.cpp|#include "shell/game.hpp"|ok'
  'src/sim/a.cpp|#include "levels/registry.hpp"|fail'
  'src/sim/a.cpp|#include "platform/sdl/canvas.hpp"|fail'
  'src/sim/a.cpp|#include "build_settings.hpp"|ok'
  'app/a.cpp|#include "platform/sdl/sdl_app.hpp"|ok'
  'app/a.cpp|#include <SDL.h>|ok'
  'src/level/a.cpp|#include "level_host.hpp"|fail'
  'src/platform/extra/a.cpp|#include <string>|fail'
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  rm -rf "$tmp/tree"
  mkdir -p "$tmp/tree/$(dirname "$file")"
  printf '// a case\n%s\n' "$line" >"$tmp/tree/$file"
  bash "$check" "$tmp/tree" >/dev/null 2>&1
  rc=$?
  got=fail
  [ $rc -eq 0 ] && got=ok
  [ $rc -gt 1 ] && got="error $rc"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file with '$line': $got, expected $want" >&2
    failed=1
  fi
done
# An empty tree is an error, not a pass.
rm -rf "$tmp/tree" && mkdir -p "$tmp/tree/src"
if bash "$check" "$tmp/tree" >/dev/null 2>&1; then
  echo "FAIL: an empty tree passed" >&2
  failed=1
fi
[ $failed -eq 0 ] && echo "ok: ${#cases[@]} cases"
exit $failed
