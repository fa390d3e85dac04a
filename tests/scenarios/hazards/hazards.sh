#!/bin/sh
# Scenarios in the hazard yard (--scene hazardyard), headless: each script switches on one group of
# hazards or attackers round the start and plays; each run's report is checked with jq. Mission 11
# shows the help-caller running at once when the intro is skipped.
# Usage: hazards.sh path/to/torvane
set -u
exe=${1:?usage: $0 path/to/torvane}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

near() { echo "(($1) - ($2) | fabs) <= ${3:-0.05}"; }
none() { echo "(($1) // null) == null"; }

# run NAME SECONDS -- JQ...: plays NAME.txt in the hazard yard for SECONDS and checks the report.
run() {
  name=$1 seconds=$2
  shift 3
  report="$tmp/$name.json"
  "$exe" --headless --quiet --scene hazardyard --seed 1 --input "$here/$name.txt" --seconds "$seconds" \
    --profile "$tmp/$name.db" --report "$report" >/dev/null 2>&1
  check "$name" "$report" "$@"
}
check() {
  name=$1 report=$2
  shift 2
  bad=0
  for c in "$@"; do
    if [ "$(jq -r "$c" "$report" 2>&1)" != "true" ]; then echo "FAIL hazards $name: $c"; bad=1; fi
  done
  if [ $bad -eq 0 ]; then echo "ok   hazards $name"; else
    fails=$((fails + 1)); jq -c '{outcome, kills, player: .player.health, events}' "$report" | sed 's/^/    /'; fi
}

# Barrel A kills the zombie 3.3 m off (over 100) and spares those 3.8 m (under 100) and 7.5 m (0) off;
# barrel B 3 m from it goes off too and kills the one only B reaches. The player 12 m off is unhurt.
run barrels 3 -- '.kills == 2' '.player.health == 100' "$(near '.events.last_kill' 1.4)"
# Stepped on: the beep, the blast 0.2 s later: the player takes the full 200 (game over), the zombie
# 1.4 m off dies, the second mine goes off and kills the zombie by it; the warning came first.
run mine_step 4 -- "$(near '.events.mine_explosion - .events.mine_beep' 0.2)" '.player.health <= -99' \
  '.kills == 2' '.outcome == "game_over"' '.events.mines_warning <= .events.mine_beep'
# Shot: no beep, the explosion at once, the blast (the zombie's death) 0.2 s after it.
run mine_shot 3 -- "$(none '.events.mine_beep')" "$(near '.events.mine_explosion' 1.0)" \
  "$(near '.events.last_kill - .events.mine_explosion' 0.2)" '.player.health == 100'
# Gas: 1 every 1.75 s from 0.1 s: 6 hits in 10 s.
run gas 10 -- '.player.health == 94'
# The pit kills the player outright: game over.
run pit 4 -- '.outcome == "game_over"' '.player.health < 0'
# The bomber walks up: under 3 m it ends the mission, game over 1 s later; shot from 20 m the same.
run bomber_walk 8 -- '.outcome == "game_over"' "$(near '.events.game_over - .events.bomber' 1.0)" \
  '.player.health <= 0'
run bomber_shot 4 -- '.outcome == "game_over"' "$(near '.events.bomber' 2.0)" \
  "$(near '.events.game_over - .events.bomber' 1.0)"
# The pane holds at 149 and breaks at 150, and is removed once its shards have fallen (0.8..1.6 s).
run glass 4 -- "$(near '.events.breakable_broken' 1.5)" \
  '.events.breakable_removed - .events.breakable_broken >= 0.8' \
  '.events.breakable_removed - .events.breakable_broken <= 1.8'
# The screaming zombie screams within 4.5 m, is gone 2 s later and hurts nobody.
run scream 5 -- "$(near '.events.scream_gone - .events.scream' 2.0)" '.player.health == 100'
# The car crashes at P1, stops at P2; its riders go 2 s after it stops (its fire shows then).
run car 7 -- '.events.car_crash < .events.car_stopped' "$(near '.events.car_riders_gone - .events.car_stopped' 2.0)"
# The snowman ahead shows itself; the one behind stays hidden.
run snow 2 -- '.events.snowman_shown.Ahead < 0.5' "$(none '.events.snowman_shown.Behind')"
# The help-caller runs at 11 s and is gone at 30 s.
run helper 31 -- "$(near '.events.helpme_run' 11.1)" "$(near '.events.helpme_gone' 30.1)"
# The ambush waits until the player walks into its trigger.
run ambush 3 -- '.events.ambush > 1.0'
# With the intro skipped the help-caller of mission 11 runs at once.
"$exe" --headless --quiet --mission 11 --skip-intro --seed 1 --seconds 2 --profile "$tmp/m11.db" \
  --report "$tmp/m11.json" >/dev/null 2>&1
check helper_skipped "$tmp/m11.json" '.events.helpme_run < 0.1'

[ $fails -eq 0 ]
