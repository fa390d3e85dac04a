#!/bin/sh
# Scenario runs of the NPC yard (--scene npcyard): what armed characters see, hear, when they fire,
# how they walk their routes, and an ally's orders. Each run's report lists, per character, the
# game seconds of its first sighting, hearing, attack and shot, its route and behaviour.
# Usage: npcyard.sh path/to/torvane
set -u
exe=${1:?usage: $0 path/to/torvane}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

run() {  # NAME SECONDS SCRIPT CHECK...
  name=$1 seconds=$2 script=$3
  shift 3
  rm -f "$tmp/profile.db"*
  "$exe" --headless --quiet --scene npcyard --seed 1 --profile "$tmp/profile.db" --input "$here/$script" \
    --seconds "$seconds" --report "$tmp/$name.json" > "$tmp/$name.out" 2>&1
  bad=0
  for check in "$@"; do
    if [ "$(jq -r "$check" "$tmp/$name.json" 2>&1)" != "true" ]; then
      echo "FAIL npc_$name: $check"
      bad=1
    fi
  done
  if [ $bad -eq 0 ]; then echo "ok   npc_$name"; else jq -c '.npc' "$tmp/$name.json"; fails=$((fails + 1)); fi
}

# Blind for its first second; fires 0.35 s after each attack starts; nothing through a wall or from
# behind until the player's shot at 5 s is heard; the character off the navmesh logs and stays inert.
run guards 12 guards.txt \
  '.npc.GuardView.first_sighting >= 1.0 and .npc.GuardView.first_sighting < 1.6' \
  '((.npc.GuardView.first_shot - .npc.GuardView.first_attack) - 0.35 | fabs) < 0.02' \
  '.npc.GuardView.shots >= 4' \
  '.npc.GuardWall.first_sighting > 5 and .npc.GuardWall.heard_player >= 5' \
  '.npc.GuardBehind.first_sighting == null and .npc.GuardBehind.heard_player == null' \
  '.npc.GuardHear.heard_player >= 5 and .npc.GuardHear.heard_player < 5.5' \
  '.npc.Lost.inert == true' \
  '[.log[] | select(startswith("<color=red>NPC can'"'"'t find Navmesh:</color>"))] | length == 1'

# A route A, B, C is walked A, B, C, B, A; with patrolOnce the walker stops at C and stands watch.
run routes 30 guards.txt \
  '.npc.Patroller.route | startswith("ABCBA")' \
  '.npc.PatrolOnce.route == "ABC" and .npc.PatrolOnce.behaviour == "watch"'

# The ally follows on the first order and holds on the second.
run follow 6 orders.txt '.npc.Squadmate.following == true'
run hold 12 orders.txt '.npc.Squadmate.following == false'

[ $fails -eq 0 ]
