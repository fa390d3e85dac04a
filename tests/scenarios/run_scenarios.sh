#!/usr/bin/env bash
# Headless end-to-end runs of the real scenes, driven by scenario scripts; each run's JSON report
# (and the profile inside it) is checked with jq.
# Usage: tests/scenarios/run_scenarios.sh path/to/torvane
set -uo pipefail
BIN="${1:?usage: run_scenarios.sh path/to/torvane}"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
command -v jq >/dev/null || { echo "run_scenarios: jq is needed (scripts/bootstrap installs it)"; exit 1; }

fails=0
runs=0

# scenario NAME MISSION SECONDS SCRIPT "KEY=VALUE ..." -- CHECK...
#   KEY=VALUE pairs are stored in the fresh profile before the run; each CHECK is a jq expression
#   over the report that must be true.
scenario() {
  local name="$1" mission="$2" seconds="$3" script="$4" preset="$5"
  shift 6
  local profile="$WORK/$name.db" report="$WORK/$name.json"
  rm -f "$profile"*
  local kv
  for kv in $preset; do
    "$BIN" profile set "${kv%%=*}" "${kv#*=}" --profile "$profile" >/dev/null 2>&1 ||
      { echo "FAIL $name: cannot preset ${kv}"; fails=$((fails + 1)); return; }
  done
  runs=$((runs + 1))
  if ! "$BIN" --headless --quiet --mission "$mission" --skip-intro --input "$HERE/mission/$script" \
       --profile "$profile" --report "$report" --seconds "$seconds" >"$WORK/$name.out" 2>&1; then
    echo "FAIL $name: the run failed"; sed 's/^/    /' "$WORK/$name.out" | tail -20
    fails=$((fails + 1)); return
  fi
  local check bad=0
  for check in "$@"; do
    if [ "$(jq -r "$check" "$report" 2>&1)" != "true" ]; then
      echo "FAIL $name: $check"
      bad=1
    fi
  done
  if [ $bad -eq 0 ]; then
    echo "ok   $name"
  else
    fails=$((fails + 1))
    jq -c '{mission, outcome, kills, target, reward, clock, hud, events, time_scale}' "$report" | sed 's/^/    /'
  fi
}

near() { echo "(($1) - ($2) | fabs) <= ${3:-0.05}"; }

# Completion: the panel 2 s after the kill that meets the target, time standing still by 3 s,
# reward 10 x 2 + 12 and the next mission unlocked.
scenario complete_before_panel 1 2.9 complete_mission.txt "" -- \
  '.outcome == "running"' '.hud.panel == "none"' '.kills == 10' '.target == 10' \
  '.profile.Total_unlock_levels == 2'
scenario complete 1 4.5 complete_mission.txt "" -- \
  '.outcome == "completed"' '.hud.panel == "completed"' "$(near '.events.completed - .events.last_kill' 2)" \
  '.time_scale == 0' '.reward == 32' '.hud.reward == "+32"' '.profile.TotalDoller == 32' \
  '.profile.Total_unlock_levels == 2' '.profile["Total Enemies Kills In All Missions"] == 10' \
  '.profile["Total Enemies Kill In Mission1"] == 10' '.profile["Total Enemy In Mission 1"] == 10' \
  '.hud.next_mission == true'

# Game over with no kills pays 12 and unlocks nothing.
scenario game_over_no_kills 1 4 game_over_no_kills.txt "Total_unlock_levels=1" -- \
  '.outcome == "game_over"' '.hud.panel == "game_over"' '.reward == 12' '.hud.reward == "+12"' \
  '.profile.TotalDoller == 12' '.profile.Total_unlock_levels == 1' "$(near '.events.game_over' 2)" \
  '.player.health == 0' '.hud.health_shown == 0' '.hud.crosshair == false'

# A 4-minute countdown: 4:00 at the start, red at 10 s left, game over 1 s after 0:00.
scenario countdown 6 245 countdown.txt "" -- \
  '.hud.clock_at_start == "4:00"' '.hud.clock == "0:00"' '.hud.clock_red == true' \
  "$(near '.events.clock_red' 230)" "$(near '.events.game_over' 241)" '.outcome == "game_over"' '.reward == 12'

# Health 39.5: the normal bar, stored health 39.
scenario health 1 1.5 health.txt "" -- \
  '.hud.health_bar == "simple"' '.hud.health_shown == 40' '.hud.health_stored == 39' '.player.health == 39.5'

# A pause inside the completion delay postpones the panel by the length of the pause.
scenario pause_delay_pending 1 4.5 pause_in_completion_delay.txt "" -- \
  '.outcome == "running"' '.hud.panel == "none"' '.time_scale == 1'
scenario pause_delay_done 1 7 pause_in_completion_delay.txt "" -- \
  '.outcome == "completed"' "$(near '.events.completed' 3)" '.hud.panel == "completed"'

# Next mission from mission 4 with 9 unlocked keeps 9 and starts mission 5.
scenario next_mission 4 3 next_mission.txt "Total_unlock_levels=9" -- \
  '.mission == 5' '.outcome == "running"' '.profile.Total_unlock_levels == 9'

# 95.5 s of play counted once, after completion and after the return to the menu.
scenario play_time_once 1 101 play_time_once.txt "" -- \
  '.outcome == "completed"' "$(near '.profile["Total Time Played"]' 95.5)"

# Armour with 2 and with 0.
scenario armour_two 1 2 armour_two.txt "TotalArmor=2" -- \
  '.hud.armor == "01"' '.hud.armor_glow == true' '.hud.armor_fill == 1' '.profile.TotalArmor == 1'
scenario armour_none 1 2 armour_none.txt "" -- \
  '.hud.armor == "00"' '(.hud.armor_glow // false) == false' '(.profile.TotalArmor // 0) == 0'

# The last grenade shows 0 and leaves 0 stored.
scenario last_grenade 1 5 last_grenade.txt "TotalGarnade=1" -- \
  '.hud.grenades == "0"' '.profile.TotalGarnade == 0'

# Recoil: two sniper shots leave the horizon level and the view a few degrees up.
scenario sniper_recoil 1 8 sniper_two_shots.txt "" -- \
  '.player.weapon == "Sniper"' '.player.magazine == 3' "$(near '.player.view.roll' 0 0.05)" \
  '.player.view.pitch > 2 and .player.view.pitch < 8'

# A reload pressed while sprinting ends the sprint and reloads: one shot out, the magazine full again.
scenario reload_while_sprinting 1 7 reload_while_sprinting.txt "" -- \
  '.player.weapon == "Sniper"' '.player.magazine == 5' '.player.reserve == 24'

# A direct start plays with the weapons the profile's player chose (Shotgun first, the AK-47 next);
# a choice the profile does not own falls back to the first weapon, as the menu has it.
scenario direct_start_chosen 3 2 no_input.txt "IsGunBuyed2=1 IsGunBuyed3=1 Primary=2 Secandary=3" -- \
  '.player.weapon == "Shotgun"'
scenario direct_start_chosen_next 3 5 next_weapon.txt "IsGunBuyed2=1 IsGunBuyed3=1 Primary=2 Secandary=3" -- \
  '.player.weapon == "AK47"'
scenario direct_start_unowned 3 2 no_input.txt "Primary=2" -- '.player.weapon == "Sniper"'

# The kill camera: killed by zombies, WATCH replays the last 8 s up to the killing blow and ends by
# itself; after a scripted death it shows the player's shots and the back key (END) stops it. The
# record's memory is fixed from the start (under 1.5 MB) and holds 8 s at 20 samples a second.
scenario killcam_zombies 1 45 killcam_zombies.txt "" -- \
  '.outcome == "game_over"' '.killcam.playback.started' '.killcam.playback.ended' \
  '.killcam.playback.killing_blow' '.killcam.playback.blows >= 1' '.killcam.playback.parts > 0' \
  '.killcam.samples == 161' "$(near '.killcam.seconds' 8 0.06)" '.killcam.buffer_bytes < 1500000' \
  "$(near '.killcam.playback.watched_seconds' 9 0.1)" '.hud.panel == "game_over"'
scenario killcam_end 1 20 killcam_watch.txt "" -- \
  '.killcam.playback.started' '.killcam.playback.shots == 2' '.killcam.playback.ended' \
  "$(near '.killcam.playback.watched_seconds' 4 0.1)" '.killcam.playback.killing_blow == false'

# The player's walk through the test yard.
runs=$((runs + 1))
"$(dirname "$0")/player/testyard_walk.sh" "$1" || fails=$((fails + 1))
runs=$((runs + 1))
"$(dirname "$0")/player/elevator.sh" "$1" || fails=$((fails + 1))

# The host bridge and the in-mission offers against the test host.
runs=$((runs + 1))
"$(dirname "$0")/host/offers.sh" "$1" || fails=$((fails + 1))

# The bot plays mission 1 from the briefing to the completion panel, the same way twice.
runs=$((runs + 1))
bot_dir=$(mktemp -d)
for i in 1 2; do
  rm -f "$bot_dir"/profile.db*
  "$1" --headless --quiet --mission 1 --autoplay --seed 1 --seconds 300 --profile "$bot_dir/profile.db" --report - \
    > "$bot_dir/report$i.json" 2> "$bot_dir/err$i.txt" || true
done
# (Kills made between the target and the panel count too: the reward follows them.)
if jq -e '.outcome == "completed" and .kills >= 10 and .reward == .kills * 2 + 12
          and .profile.Total_unlock_levels == 2
          and .profile["Total Enemies Kills In All Missions"] == .kills
          and .profile["Total Distance Shot"] > 0' "$bot_dir/report1.json" > /dev/null &&
   cmp -s "$bot_dir/report1.json" "$bot_dir/report2.json"; then
  echo "ok   autoplay_mission1 ($(jq -c '{outcome, kills, reward, clock, frames}' "$bot_dir/report1.json"))"
else
  echo "FAIL autoplay_mission1: $(jq -c '{outcome, kills, reward, clock, bot}' "$bot_dir/report1.json" 2>/dev/null)"
  cmp "$bot_dir/report1.json" "$bot_dir/report2.json" || echo "FAIL autoplay_mission1: the two runs differ"
  fails=$((fails + 1))
fi
rm -rf "$bot_dir"

# Armed characters at their rules in the NPC yard.
runs=$((runs + 1))
"$(dirname "$0")/npc/npcyard.sh" "$1" || fails=$((fails + 1))

# The bot plays mission 3 against soldiers (guards, patrols, two waves, the last soldier) to completion.
runs=$((runs + 1))
m3_dir=$(mktemp -d)
"$1" --headless --quiet --mission 3 --autoplay --seed 1 --seconds 300 --profile "$m3_dir/profile.db" --report - \
  > "$m3_dir/report.json" 2> "$m3_dir/err.txt" || true
if jq -e '.outcome == "completed" and .kills == 15 and .killed.soldiers == 15 and (.killed.zombies // 0) == 0
          and .waves.Waves.setups >= 2 and .profile.Total_unlock_levels >= 4' "$m3_dir/report.json" > /dev/null; then
  echo "ok   autoplay_mission3 ($(jq -c '{outcome, kills, killed, waves, clock, health: .player.health}' "$m3_dir/report.json"))"
else
  echo "FAIL autoplay_mission3: $(jq -c '{outcome, kills, killed, clock, player, bot}' "$m3_dir/report.json" 2>/dev/null)"
  fails=$((fails + 1))
fi
rm -rf "$m3_dir"
# Bombs, servers, the hostage, staged halls and pick-ups; the bot through missions 6 to 9.
runs=$((runs + 1))
"$(dirname "$0")/objectives/objectives.sh" "$1" || fails=$((fails + 1))

# Hazards and scripted attackers in the hazard yard.
runs=$((runs + 1))
"$(dirname "$0")/hazards/hazards.sh" "$1" || fails=$((fails + 1))

# The bot plays the missions with bombers, mines, gas and pits to their completion.
for m in 4 5 10 14; do
  runs=$((runs + 1))
  hz_dir=$(mktemp -d)
  "$1" --headless --quiet --mission $m --autoplay --seed 1 --seconds 400 --profile "$hz_dir/profile.db" --report - \
    > "$hz_dir/report.json" 2> /dev/null || true
  if jq -e '.outcome == "completed" and .kills >= .target' "$hz_dir/report.json" > /dev/null; then
    echo "ok   autoplay_mission$m ($(jq -c '{outcome, kills, clock}' "$hz_dir/report.json"))"
  else
    echo "FAIL autoplay_mission$m: $(jq -c '{outcome, kills, target, clock, bot, log: .log[-2:]}' "$hz_dir/report.json" 2>/dev/null)"
    fails=$((fails + 1))
  fi
  rm -rf "$hz_dir"
done

# The briefing and the fly-over: the natural end, the skip button, --skip-intro.
runs=$((runs + 1))
"$(dirname "$0")/briefing/briefing.sh" "$1" || fails=$((fails + 1))

# In a window the result panel stays until a button is pressed: the run lasts its whole bound.
if command -v xvfb-run >/dev/null; then
  runs=$((runs + 1))
  win="$WORK/windowed.json"
  xvfb-run -a -s "-screen 0 640x360x24" "$1" --quiet --mission 1 --skip-intro \
    --input "$HERE/mission/complete_mission.txt" --profile "$WORK/windowed.db" --report "$win" --seconds 8 \
    >"$WORK/windowed.out" 2>&1
  if jq -e '.outcome == "completed" and .hud.panel == "completed" and .seconds >= 7.9' "$win" >/dev/null 2>&1; then
    echo "ok   windowed_result_panel_stays"
  else
    echo "FAIL windowed_result_panel_stays: $(jq -c '{outcome, seconds, hud: {panel: .hud.panel}}' "$win" 2>&1)"
    fails=$((fails + 1))
  fi
else
  echo "skip windowed_result_panel_stays: no xvfb-run"
fi

# Screenshots at game events (--shot): each written once its event and delay have come, the run
# ending with the last.
if command -v xvfb-run >/dev/null; then
  runs=$((runs + 1))
  xvfb-run -a -s "-screen 0 640x360x24" "$1" --quiet --mission 1 --skip-intro --profile "$WORK/shots.db" \
    --shot "intro_skipped:$WORK/shot-a.png" --shot "intro_skipped+1.5:$WORK/shot-b.png" --seconds 20 \
    --report "$WORK/shots.json" >"$WORK/shots.out" 2>&1
  if [ "$(head -c 4 "$WORK/shot-a.png" 2>/dev/null | tail -c 3)" = "PNG" ] &&
     [ "$(head -c 4 "$WORK/shot-b.png" 2>/dev/null | tail -c 3)" = "PNG" ] &&
     jq -e '.seconds >= 1.4 and .seconds < 10' "$WORK/shots.json" >/dev/null 2>&1; then
    echo "ok   windowed_event_shots"
  else
    echo "FAIL windowed_event_shots: $(ls "$WORK"/shot-*.png 2>&1 | tr '\n' ' ') $(jq -c '{seconds}' "$WORK/shots.json" 2>&1)"
    fails=$((fails + 1))
  fi
fi

# The menu: first run, the armory, the item shop, the mission cards, the bot from the menu.
runs=$((runs + 1))
"$(dirname "$0")/menu/menu.sh" "$1" || fails=$((fails + 1))

# Record and replay; profile snapshots and their restore; the frame-rate cap.
for extra in replay/replay.sh profile/snapshots.sh settings/frame_rate.sh; do
  runs=$((runs + 1))
  "$HERE/$extra" "$1" || fails=$((fails + 1))
done

# The campaign: the bot plays the first missions in order from the menu and reports them.
runs=$((runs + 1))
"$(dirname "$0")/campaign/campaign.sh" "$1" || fails=$((fails + 1))

echo "scenarios: $runs run, $fails failed"
[ $fails -eq 0 ]
