#!/usr/bin/env bash
# Headless runs of the host bridge, the video offers, the in-mission offers and the quests against
# the test host (TORVANE_HOST=test:<mode>); each run's report is checked with jq.
# Usage: tests/scenarios/host/offers.sh path/to/torvane
set -uo pipefail
BIN="${1:?usage: offers.sh path/to/torvane}"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fails=0

# run NAME HOST SCENE SECONDS SCRIPT "KEY=VALUE;..." [EXTRA ARGS] -- CHECK...   (SCENE: mission (1) or menu)
run() {
  local name="$1" host="$2" scene="$3" seconds="$4" script="$5" preset="$6"
  shift 6
  local extra=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do extra+=("$1"); shift; done
  shift
  local start=(--mission 1 --skip-intro)
  [ "$scene" = menu ] && start=(--scene menu)
  local input=(--input "$HERE/$script")
  [ "$script" = - ] && input=()
  local profile="$WORK/$name.db" report="$WORK/$name.json" kv
  local IFS_OLD="$IFS" kvs
  IFS=';' read -ra kvs <<< "$preset"
  IFS="$IFS_OLD"
  for kv in "${kvs[@]}"; do
    "$BIN" profile set "${kv%=*}" "${kv##*=}" --profile "$profile" >/dev/null 2>&1 ||  # keys may hold "="
      { echo "FAIL $name: cannot preset $kv"; fails=$((fails + 1)); return; }
  done
  if ! TORVANE_HOST="$host" "$BIN" --headless --quiet "${start[@]}" "${extra[@]}" "${input[@]}" \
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
    jq -c '{outcome, reward, time_scale, player: .player.health, host, offers, bridge, hud: .hud.panel, quests,
            cash: .profile.TotalDoller, medals: .profile.TotalMedal}' "$report" | sed 's/^/    /'
  fi
}

run first_aid test mission 2 first_aid.txt "TotalDoller=100" -- \
  '.profile.TotalDoller == 0' '.player.health == 60' '.hud.cash == "0"' '.time_scale == 1' '.offers.window == "none"'
run first_aid_short test mission 3 first_aid_short.txt "TotalDoller=99" -- \
  '.profile.TotalDoller == 99' '.player.health == 50' '.time_scale == 1' '.offers.window == "none"' '.clock > 2.5'
run first_aid_full test mission 2 first_aid_full.txt "TotalDoller=100" -- \
  '.profile.TotalDoller == 100' '.player.health == 100' '.offers.notice == "healthFull_out"'
run first_aid_video test mission 2 first_aid_video.txt "TotalDoller=0" -- \
  '.player.health == 60' '.time_scale == 1' '.host.calls == ["ShowVideoAD 6"]' '(.profile.TotalDoller // 0) == 0'
run ammo test mission 2 ammo.txt "TotalDoller=100" -- \
  '.profile.TotalDoller == 0' '.player.reserve == 31' '.offers.ammo == "5/31"' '.time_scale == 1'
run revive test mission 8 revive.txt "" -- \
  '.host.calls == ["ShowVideoAD 9"]' '.events.revived > 0' '.outcome == "completed"' '.reward == 12' \
  '.profile.TotalDoller == 12' '.kills == 10'
run revive_closed test:never mission 4 revive.txt "" -- \
  '.host.calls == ["ShowVideoAD 9"]' '.outcome == "game_over"' '.hud.panel == "game_over"' '.player.health < 1'
run revive_late test:after-scene mission 4 revive.txt "" -- '.outcome == "game_over"' '(.events.revived // 0) == 0'
run completion_video_twice test:twice mission 5 completion_video.txt "" -- \
  '.host.calls == ["ShowVideoAD 8"]' '.profile.TotalDoller == 62' '.profile.TotalMedal == 30' \
  '.bridge.reward_text == "cash + 30，medal + 30"' '.hud.cash == "62"'
run completion_video_wrong test:wrong mission 5 completion_video.txt "" -- \
  '.host.calls == ["ShowVideoAD 8"]' '.profile.TotalDoller == 32' '(.profile.TotalMedal // 0) == 0'
run back_and_quit test mission 5 back_and_quit.txt "" -- \
  '.host.calls == ["OutGame 0", "OutGame 0", "OutGame 1"]' '.outcome == "quit"' '.clock > 1.5'

# The menu: video rewards credit the balances and refresh the labels; the mission's videos, ids
# outside the table and a closed video change nothing.
run menu_videos test menu 5 menu_videos.txt "TotalGarnade=5" -- \
  '.host.calls == ["ShowVideoAD 2", "ShowVideoAD 8", "ShowVideoAD 3", "ShowVideoAD 6", "ShowVideoAD 7", "ShowVideoAD 9"]' \
  '.profile.TotalDoller == 50' '.profile.TotalMedal == 30' '.profile.TotalGarnade == 6' \
  '.menu.cash == "50"' '.menu.medals == "30"' '.menu.grenades == "6"' '(.profile.TotalArmor // 0) == 0' \
  '.bridge.reward_text == "Grenade + 1"'
run menu_video_closed test:never menu 3 menu_videos.txt "" -- \
  '(.profile.TotalDoller // 0) == 0' '(.profile.TotalMedal // 0) == 0' '.bridge.pending == 9'
# Each back press reaches the host and the menu goes on; the exit window's yes closes the game.
run menu_back_quit test menu 5 menu_back_quit.txt "" -- \
  '.host.calls == ["OutGame 0", "OutGame 0", "OutGame 1"]' '.outcome == "quit"' '.frames > 90'

# Quests at menu start and claims: a counter quest past its target is ready; 29 whole minutes
# of 30 show 96 %; a claimed quest keeps -10 and sorts last; a claim pays once.
run quests test menu 3 quests.txt "Total Enemies Kills In All Missions=10;Total Time Played=1799;TotalMedal=40;TaskCompleted5=1;Temp_percentage =5=-10;Total Enemies Kills By Weapon Shotgun=3" -- \
  '(.quests.rows | split(" ") | .[0:3]) == ["1:580", "11:193", "21:96"]' \
  '(.quests.rows | split(" ") | .[-2:]) == ["0:-10", "5:-10"]' \
  '.profile["Temp_percentage =5"] == -10' '.profile.TaskCompleted0 == 1' '.profile["Temp_percentage =0"] == -10' \
  '.profile.TotalMedal == 42' '.quests.ready == 2' '.menu.quest_badge == "02"'
# Killing shots in play move the "Range shooting" quests at the next menu start.
run quests_distance test menu 300 - "" --autoplay --seed 1 -- \
  '.profile["Total Distance Shot"] > 0' '.profile["Temp_percentage =9"] > 0' '.menu.visits == 2'

echo "host scenarios: $fails failed"
[ $fails -eq 0 ]
