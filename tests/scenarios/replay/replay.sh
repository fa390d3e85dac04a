#!/usr/bin/env bash
# Record and replay: a recorded run replays to the same report and state hashes, headless and from a
# windowed session; a replay against changed content stops at the first divergent second, naming
# the object; a damaged record is refused with its file and line.
# Usage: replay.sh path/to/torvane
set -uo pipefail
BIN="${1:?usage: replay.sh path/to/torvane}"
HERE="$(cd "$(dirname "$0")" && pwd)"
SRC="$(cd "$HERE/../../.." && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fails=0
ok() { echo "ok   replay $1"; }
fail() { echo "FAIL replay $1"; fails=$((fails + 1)); }

# The report minus what describes the run rather than the game (log lines, timings, the bot, the replay).
game() { jq -S 'del(.log, .timings, .bot, .replay)' "$1"; }

same_report() {  # same_report NAME RECORDED_REPORT RECORD
  local name=$1 rec=$2 file=$3 out="$WORK/$1.replayed.json"
  if ! "$BIN" --headless --quiet --replay "$file" --report "$out" >"$WORK/$name.out" 2>&1; then
    fail "$name: the replay failed: $(jq -c .replay "$out" 2>&1)"; return
  fi
  if [ "$(jq -r '.replay.status == "same" and .replay.checks > 0' "$out")" != true ]; then
    fail "$name: $(jq -c .replay "$out")"; return
  fi
  if diff <(game "$rec") <(game "$out") >"$WORK/$name.diff"; then
    ok "$name ($(jq -c '{outcome, kills, frames, checks: .replay.checks}' "$out"))"
  else
    fail "$name: the reports differ"; head -20 "$WORK/$name.diff" | sed 's/^/    /'
  fi
}

# A headless mission run by a script (clicks, calls, buttons), and the bot playing from the intro.
"$BIN" --headless --quiet --mission 1 --skip-intro --input "$SRC/tests/scenarios/mission/complete_mission.txt" \
  --profile "$WORK/script.db" --record "$WORK/script.rec" --report "$WORK/script.json" >/dev/null 2>&1
same_report script "$WORK/script.json" "$WORK/script.rec"
"$BIN" --headless --quiet --mission 1 --autoplay --seconds 30 --profile "$WORK/bot.db" --record "$WORK/bot.rec" \
  --report "$WORK/bot.json" >/dev/null 2>&1
same_report bot "$WORK/bot.json" "$WORK/bot.rec"

# The menu with the desktop host's stand-in video (part of the scene while it plays): the replay
# plays against the same host, whatever this environment would choose.
printf '0.5 click /Menu_main/MainMenu/Offers\n1.0 click /Menu_main/Store/Offers/Video1/Watch\n' >"$WORK/video.txt"
TORVANE_HOST=desktop:1 "$BIN" --headless --quiet --input "$WORK/video.txt" --seconds 4 --profile "$WORK/video.db" \
  --record "$WORK/video.rec" --report "$WORK/video.json" >/dev/null 2>&1
same_report desktop_video "$WORK/video.json" "$WORK/video.rec"

# Changed content: the player's start marker moved half a metre. The replay stops at second 1 and
# names the marker; the exit status says so.
cp -r "$SRC/content" "$WORK/content"
jq 'walk(if type == "object" and .name? == "PlayerPosition" then .position[0] += 0.5 else . end)' \
  "$SRC/content/missions/mission01.json" >"$WORK/content/missions/mission01.json"
"$BIN" --headless --quiet --replay "$WORK/script.rec" --content "$WORK/content" --report "$WORK/changed.json" \
  >"$WORK/changed.out" 2>&1
rc=$?
if [ $rc -eq 1 ] && jq -e '.replay.status == "diverged" and .replay.diverged_second == 1
      and .replay.object == "/Mission01/PlayerPosition"' "$WORK/changed.json" >/dev/null &&
   grep -q "diverged at second 1 (frame 60): /Mission01/PlayerPosition differs" "$WORK/changed.out" &&
   grep -q "was recorded with content" "$WORK/changed.out"; then
  ok "changed_content_names_the_object"
else
  fail "changed_content_names_the_object (exit $rc): $(jq -c .replay "$WORK/changed.json" 2>&1)"
fi

# A damaged record: refused before anything runs, naming the file and the line.
sed '3s/.*/{"f": 2, "dt": /' "$WORK/script.rec" >"$WORK/broken.rec"
out=$("$BIN" --headless --quiet --replay "$WORK/broken.rec" 2>&1)
rc=$?
if [ $rc -eq 2 ] && echo "$out" | grep -q "broken.rec:3:"; then ok "damaged_record_refused"; else
  fail "damaged_record_refused (exit $rc): $out"; fi
out=$("$BIN" --headless --replay "$WORK/script.rec" --autoplay 2>&1)
[ $? -eq 2 ] && ok "replay_takes_no_other_input" || fail "replay_takes_no_other_input: $out"

# A windowed session (a virtual display, real timing) replays headless to the same report.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 640x360x24" "$BIN" --quiet --mission 1 --skip-intro \
    --input "$SRC/tests/scenarios/mission/complete_mission.txt" --profile "$WORK/window.db" \
    --record "$WORK/window.rec" --report "$WORK/window.json" --seconds 8 >"$WORK/window.out" 2>&1
  same_report windowed_session "$WORK/window.json" "$WORK/window.rec"
else
  echo "skip replay windowed_session: no xvfb-run"
fi

[ $fails -eq 0 ]
