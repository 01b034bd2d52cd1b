#!/usr/bin/env bash
# Fails when an #include under src/ or app/ crosses the project's layering: each part includes only the
# parts it may use (the "may use" column of README's layout table), and only the desktop backend and the
# programs include SDL, curl, fontconfig or system headers.
# usage: check_includes.sh [ROOT]   (ROOT: the source tree, default this script's project)
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

# The parts each part may use besides itself.
declare -A uses=(
  [platform]=""
  [headless]="platform"
  [sdl]="platform"
  [assets]="platform"
  [level]="platform assets"
  [levels]="level platform assets"
  [shell]="level levels ads platform assets"
  [ads]="platform assets"
  [sim]="shell headless platform"
)
# Headers beyond the standard library each part may take: "*" is anything.
declare -A outside=(
  [platform]="expat.h"
  [sdl]="*"
  [app]="*"
)
# Known crossings, each to be mended where it stands: "file include".
exceptions=(
)

std_headers=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
  cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
  cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
  filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
  random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
  typeinfo unordered_map unordered_set utility valarray variant vector version
  assert.h ctype.h errno.h float.h inttypes.h limits.h math.h stdarg.h stddef.h stdint.h stdio.h stdlib.h
  string.h time.h "
std_headers=$(echo $std_headers)
std_headers=" $std_headers "

# The part a file under src/ or app/ belongs to; empty for files of no part.
part_of_file() {
  case $1 in
    src/platform/headless/*) echo headless ;;
    src/platform/sdl/*) echo sdl ;;
    src/platform/*/*) echo "?" ;;
    src/platform/*) echo platform ;;
    src/assets/* | src/level/* | src/levels/* | src/shell/* | src/ads/* | src/sim/*)
      local p=${1#src/}; echo "${p%%/*}" ;;
    app/*) echo app ;;
    *) echo "" ;;
  esac
}

# The part a quoted include names; "settings" for the generated build settings, empty when unknown.
part_of_include() {
  case $1 in
    platform/headless/*) echo headless ;;
    platform/sdl/*) echo sdl ;;
    platform/*/*) echo "" ;;
    platform/*) echo platform ;;
    assets/* | level/* | levels/* | shell/* | ads/* | sim/*) echo "${1%%/*}" ;;
    build_settings.hpp) echo settings ;;
    *) echo "" ;;
  esac
}

bad=0
files=0
report() {
  echo "$1: $2" >&2
  bad=$((bad + 1))
}

while IFS= read -r file; do
  part=$(part_of_file "$file")
  [ -n "$part" ] || continue
  files=$((files + 1))
  if [ "$part" = "?" ]; then
    report "$file" "lies in no part of the layering"
    continue
  fi
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    where="$file:$line"
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      inc=${BASH_REMATCH[1]}
      for e in "${exceptions[@]}"; do
        [ "$e" = "$file $inc" ] && continue 2
      done
      target=$(part_of_include "$inc")
      if [ -z "$target" ]; then
        report "$where" "\"$inc\" names no part (write the part's folder, e.g. \"platform/stage.hpp\")"
      elif [ "$target" = settings ] || [ "$target" = "$part" ] || [ "$part" = app ]; then
        :
      elif [[ " ${uses[$part]} " != *" $target "* ]]; then
        report "$where" "$part may not include $target (\"$inc\"); $part may use: ${uses[$part]:-only itself}"
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      inc=${BASH_REMATCH[1]}
      [[ $std_headers == *" $inc "* ]] && continue
      allowed=${outside[$part]:-}
      [ "$allowed" = "*" ] && continue
      [[ " $allowed " == *" $inc "* ]] && continue
      report "$where" "$part may not include <$inc>: only the desktop backend (src/platform/sdl) and app/ include SDL, curl, fontconfig or system headers"
    else
      report "$where" "an include this check cannot read: $text"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src app -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp.in' \) | sort)

if [ "$files" -eq 0 ]; then
  echo "check_includes: no sources under $root/src or $root/app" >&2
  exit 2
fi
if [ "$bad" -gt 0 ]; then
  echo "check_includes: $bad include(s) cross the layering" >&2
  exit 1
fi
echo "check_includes: $files files follow the layering"
