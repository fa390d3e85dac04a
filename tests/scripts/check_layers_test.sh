#!/usr/bin/env bash
# The layer check against a small source tree: clean, then one fault at a time. Each fault must
# make scripts/check-layers fail with a message that names it.
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
check="$repo/scripts/check-layers"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

make_tree() {
  rm -rf "$tmp/t"
  mkdir -p "$tmp/t/cmake" "$tmp/t/src/platform/core" "$tmp/t/src/mission" "$tmp/t/src/player" "$tmp/t/src/app"
  cp "$repo/cmake/game-folders.txt" "$tmp/t/cmake/"
  echo '#pragma once' >"$tmp/t/src/platform/core/Engine.h"
  printf '#pragma once\n#include "platform/core/Engine.h"\n' >"$tmp/t/src/mission/GP_manager.h"
  printf '#pragma once\n#include "mission/GP_manager.h"\n' >"$tmp/t/src/player/FPSPlayer.h"
  printf '#pragma once\n#include "player/FPSPlayer.h"\n' >"$tmp/t/src/app/App.h"
  printf '#include "platform/core/Engine.h"\nint engineOnly;\n' >"$tmp/t/src/platform/core/Engine.cpp"
}

# expect NAME WANT(ok|fail) MESSAGE-PART FILE CONTENT
expect() {
  local name="$1" want="$2" part="$3" file="$4" content="$5"
  make_tree
  [ -n "$file" ] && mkdir -p "$(dirname "$tmp/t/$file")" && printf '%s\n' "$content" >"$tmp/t/$file"
  local out rc
  out="$("$check" "$tmp/t" 2>&1)"
  rc=$?
  if [ "$want" = ok ] && [ $rc -ne 0 ]; then
    echo "FAIL $name: expected ok, got: $out"; failures=$((failures + 1))
  elif [ "$want" = fail ] && { [ $rc -eq 0 ] || ! grep -q -- "$part" <<<"$out"; }; then
    echo "FAIL $name: expected a failure naming '$part', got ($rc): $out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "clean tree" ok "" "" ""
for spelling in '#include <mission/GP_manager.h>' \
                '#include "../../mission/GP_manager.h"' \
                '#include "src/mission/GP_manager.h"' \
                '#  include "mission/GP_manager.h"' \
                '#include"mission/GP_manager.h"'; do
  expect "engine: $spelling" fail "the engine includes the game header src/mission/GP_manager.h" \
    src/platform/core/Bad.cpp "$spelling"
done
expect "engine, through an engine header" fail "the engine includes" src/platform/core/Engine.h \
  '#pragma once
#include "player/FPSPlayer.h"'
expect "game file includes app" fail "only src/app itself uses src/app" src/mission/Bad.cpp '#include "app/App.h"'
expect "cycle between game folders" fail "cycle: " src/mission/Bad.h '#include "player/FPSPlayer.h"'
expect "folder not in the list" fail "not in cmake/game-folders.txt" src/objectivez/Goal.cpp \
  '#include "mission/GP_manager.h"'
expect "listed folder that follows the order" ok "" src/objectives/Goal.cpp '#include "mission/GP_manager.h"'

[ $failures -eq 0 ] && echo "check-layers test: all cases passed"
exit $((failures > 0))
