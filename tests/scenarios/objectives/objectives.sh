#!/bin/sh
# Scenarios of the special objectives and pick-ups on the real mission scene, headless: the bomb's
# clock and defusing by look, two bombs side by side, completion and time-out with bombs, a server
# shot once, the hostage freed and then shot, staged halls opening in turn, first aid, ammunition
# and a weapon picked up. Each run's report is checked with jq.
# Usage: objectives.sh path/to/torvane
set -u
exe=${1:?usage: $0 path/to/torvane}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

# run NAME MISSION SECONDS SCRIPT CHECK...
run() {
  name=$1 mission=$2 seconds=$3 script=$4
  shift 4
  rm -f "$tmp/$name.db"*
  if ! "$exe" --headless --quiet --mission "$mission" --skip-intro --input "$here/$script" --seconds "$seconds" \
       --profile "$tmp/$name.db" --report "$tmp/$name.json" >"$tmp/$name.out" 2>&1; then
    echo "FAIL objectives $name: the run failed"; tail -5 "$tmp/$name.out"; fails=$((fails + 1)); return
  fi
  bad=0
  for c in "$@"; do
    if [ "$(jq -r "$c" "$tmp/$name.json" 2>&1)" != "true" ]; then echo "FAIL objectives $name: $c"; bad=1; fi
  done
  if [ $bad -eq 0 ]; then echo "ok   objectives $name"; else
    fails=$((fails + 1))
    jq -c '{outcome, kills, objectives, bombs, pickups, hud: {notice: .hud.notice_extra}, events, player}' \
      "$tmp/$name.json" | sed 's/^/    /'
  fi
}
near() { echo "(($1) - ($2) | fabs) <= ${3:-0.1}"; }
at() { echo "(.objectives.$1 | capture(\"at (?<t>[0-9.]+)\").t | tonumber)"; }

# Mission 6 counts down 4 minutes: the bomb reads 04:00 just after the start.
run bomb_clock 6 0.2 defuse.txt '.bombs.TimeBomb1.clock == "04:00"' '.bombs.TimeBomb2.clock == "04:00"'
# 3.0 s of unbroken looking from 4 m defuses it: not yet at 2.9 s of looking...
run defuse_pending 6 3.9 defuse.txt '.objectives.TimeBomb1 == "counting"' '.bombs.TimeBomb1.bar == "-"'
# ...done at 3.0 s: one of two, "STOP", and gone 1 s later; the bomb beside it is untouched.
run defused 6 5.5 defuse.txt '.objectives.TimeBomb1 | startswith("defused")' "$(near "$(at TimeBomb1)" 4.02 0.05)" \
  '.hud.notice_extra == "Diffuse Bomb  1/2"' '.bombs.TimeBomb1.clock == "STOP"' \
  "$(near ".bombs.TimeBomb1.removed - $(at TimeBomb1)" 1 0.05)" \
  '.objectives.TimeBomb2 == "counting"' '.objectives.extra_tasks == 1'
# Turning away keeps the bar; looking back finishes in half the value reached (4 -> 2 s).
run turned_away 6 2.9 turn_away.txt '.objectives.TimeBomb1 == "counting"' '.bombs.TimeBomb1.bar == "----"'
run looked_back 6 5.4 turn_away.txt "$(near "$(at TimeBomb1)" 5.1 0.15)"
# A defused bomb looked at again is not counted again.
run not_recounted 6 6 recount.txt '.objectives.extra_tasks == 1' '.hud.notice_extra == "Diffuse Bomb  1/2"'
# Kills met and both bombs done: the completion panel 2 s after the later bomb.
run both_bombs 6 11 both_bombs.txt '.outcome == "completed"' '.objectives.extra_tasks == 2' \
  "$(near ".events.completed - $(at TimeBomb2)" 2 0.05)"
# One bomb left when the countdown reaches 0:00: game over 1 s later.
run bomb_left 6 242 defuse.txt '.outcome == "game_over"' '.hud.clock == "0:00"' "$(near '.events.game_over' 241 0.05)" \
  '.objectives.TimeBomb2 == "counting"'
# A shot server counts once however often it is hit.
run server 8 6 server.txt '.objectives.Server1 | startswith("destroyed")' '.objectives.extra_tasks == 1' \
  '.objectives.Server2 == "intact"'
# The hostage waits after the first guard, runs after the second, idles at the safe point...
run hostage_waits 7 2.5 hostage.txt '.objectives.Hostage == "waiting"' '.kills == 1'
run hostage_runs 7 3.5 hostage.txt '.objectives.Hostage | startswith("running")'
run hostage_safe 7 11.5 hostage.txt '.objectives.Hostage | startswith("safe")' '.outcome == "running"'
# ...and a shot at it ends the mission 2 s later.
run hostage_shot 7 4.5 hostage_shot.txt '.objectives.Hostage | startswith("dead")' '.outcome == "game_over"' \
  "$(near ".events.game_over - $(at Hostage)" 2 0.05)"
# Halls of 5, 8 and 11 open one after another.
run hall_one 9 0.5 areas.txt '.objectives.area_open == 0' '.objectives.areas_total == 4'
run hall_two 9 1.5 areas.txt '.objectives.area_open == 1' '.kills == 5'
run hall_three 9 2.5 areas.txt '.objectives.area_open == 2' '.kills == 13'
run halls_done 9 3.5 areas.txt '.objectives.area_open == 3' '.kills == 24' '.objectives.areas_cleared == 3'
# First aid stays at full health and heals 60 -> 85; ammunition fills the reserve and goes.
run first_aid_full 1 1.9 supplies.txt '(.pickups.FirstAidKit // null) == null' '.player.health == 100'
run first_aid 1 3.9 supplies.txt '.pickups.FirstAidKit | startswith("taken")' '.player.health == 85'
run ammo 1 4.5 supplies.txt '.pickups.AmmoBox | startswith("taken")' '.player.reserve == 50'
# An unowned rifle is owned and drawn.
run rifle 3 5 rifle.txt '.pickups.Rifle | startswith("taken")' '.player.weapon == "AK47"'
# Looking at it shows what a use press would do.
run rifle_prompt 3 3.4 rifle.txt '.hud.use_prompt == "Use: pick up AK47"'

# The crossbow from the ground: drawn, and a fully drawn bolt strikes for 50 + 20.
run crossbow 18 8 crossbow.txt '.pickups.Crossbow | startswith("taken")' '.player.weapon == "Crossbow"' \
  '.arrows.last_damage == 70' '.player.magazine == 0'

# The bot completes the objective missions: bombs, the hostage, servers, staged halls.
bot() {  # bot MISSION CHECK...
  mission=$1
  shift
  rm -f "$tmp/bot.db"*
  "$exe" --headless --quiet --mission "$mission" --autoplay --seed 1 --seconds 400 --profile "$tmp/bot.db" \
    --report "$tmp/bot$mission.json" >/dev/null 2>&1
  bad=0
  for c in '.outcome == "completed"' "$@"; do
    if [ "$(jq -r "$c" "$tmp/bot$mission.json" 2>&1)" != "true" ]; then echo "FAIL objectives autoplay_mission$mission: $c"; bad=1; fi
  done
  if [ $bad -eq 0 ]; then echo "ok   objectives autoplay_mission$mission ($(jq -c '{kills, clock, objectives}' "$tmp/bot$mission.json"))"
  else fails=$((fails + 1)); jq -c '{outcome, kills, clock, objectives, bot, log}' "$tmp/bot$mission.json" | sed 's/^/    /'; fi
}
bot 6 '.objectives.extra_tasks == 2' '.objectives.TimeBomb1 | startswith("defused")' '.objectives.TimeBomb2 | startswith("defused")'
bot 7 '(.objectives.Hostage | startswith("dead")) | not'
bot 8 '.objectives.extra_tasks == 3'
bot 9 '.objectives.areas_cleared >= 3'

echo "objectives scenarios: $fails failed"
[ $fails -eq 0 ]
