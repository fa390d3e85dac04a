#!/usr/bin/env bash
# Headless runs of the mission scene's host bridge and offers against the test host
# (TORVANE_HOST=test:<mode>); each run's report is checked with jq.
# Usage: tests/scenarios/host/offers.sh path/to/torvane
set -uo pipefail
BIN="${1:?usage: offers.sh path/to/torvane}"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fails=0

# run NAME HOST SECONDS SCRIPT "KEY=VALUE ..." -- CHECK...
run() {
  local name="$1" host="$2" seconds="$3" script="$4" preset="$5"
  shift 6
  local profile="$WORK/$name.db" report="$WORK/$name.json" kv
  for kv in $preset; do
    "$BIN" profile set "${kv%%=*}" "${kv#*=}" --profile "$profile" >/dev/null 2>&1 ||
      { echo "FAIL $name: cannot preset $kv"; fails=$((fails + 1)); return; }
  done
  if ! TORVANE_HOST="$host" "$BIN" --headless --quiet --mission 1 --skip-intro --input "$HERE/$script" \
       --profile "$profile" --report "$report" --seconds "$seconds" >"$WORK/$name.out" 2>&1; then
    echo "FAIL $name: the run failed"; tail -20 "$WORK/$name.out" | sed 's/^/    /'
    fails=$((fails + 1)); return
  fi
  local check bad=0
  for check in "$@"; do
    [ "$(jq -r "$check" "$report" 2>&1)" = "true" ] || { echo "FAIL $name: $check"; bad=1; }
  done
  if [ $bad -eq 0 ]; then echo "ok   $name"; else
    fails=$((fails + 1))
    jq -c '{outcome, reward, time_scale, player: .player.health, host, offers, bridge, hud: .hud.panel,
            cash: .profile.TotalDoller, medals: .profile.TotalMedal}' "$report" | sed 's/^/    /'
  fi
}

run first_aid test 2 first_aid.txt "TotalDoller=100" -- \
  '.profile.TotalDoller == 0' '.player.health == 60' '.hud.cash == "0"' '.time_scale == 1' '.offers.window == "none"'
run first_aid_short test 3 first_aid_short.txt "TotalDoller=99" -- \
  '.profile.TotalDoller == 99' '.player.health == 50' '.time_scale == 1' '.offers.window == "none"' '.clock > 2.5'
run first_aid_full test 2 first_aid_full.txt "TotalDoller=100" -- \
  '.profile.TotalDoller == 100' '.player.health == 100' '.offers.notice == "healthFull_out"'
run first_aid_video test 2 first_aid_video.txt "TotalDoller=0" -- \
  '.player.health == 60' '.time_scale == 1' '.host.calls == ["ShowVideoAD 6"]' '(.profile.TotalDoller // 0) == 0'
run ammo test 2 ammo.txt "TotalDoller=100" -- \
  '.profile.TotalDoller == 0' '.player.reserve == 31' '.offers.ammo == "5/31"' '.time_scale == 1'
run revive test 8 revive.txt "" -- \
  '.host.calls == ["ShowVideoAD 9"]' '.events.revived > 0' '.outcome == "completed"' '.reward == 12' \
  '.profile.TotalDoller == 12' '.kills == 10'
run revive_closed test:never 4 revive.txt "" -- \
  '.host.calls == ["ShowVideoAD 9"]' '.outcome == "game_over"' '.hud.panel == "game_over"' '.player.health < 1'
run revive_late test:after-scene 4 revive.txt "" -- '.outcome == "game_over"' '(.events.revived // 0) == 0'
run completion_video_twice test:twice 5 completion_video.txt "" -- \
  '.host.calls == ["ShowVideoAD 8"]' '.profile.TotalDoller == 62' '.profile.TotalMedal == 30' \
  '.bridge.reward_text == "cash + 30，medal + 30"' '.hud.cash == "62"'
run completion_video_wrong test:wrong 5 completion_video.txt "" -- \
  '.host.calls == ["ShowVideoAD 8"]' '.profile.TotalDoller == 32' '(.profile.TotalMedal // 0) == 0'
run back_and_quit test 5 back_and_quit.txt "" -- \
  '.host.calls == ["OutGame 0", "OutGame 0", "OutGame 1"]' '.outcome == "quit"' '.clock > 1.5'

echo "host scenarios: $fails failed"
[ $fails -eq 0 ]
