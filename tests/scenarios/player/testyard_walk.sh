#!/bin/sh
# Scenario: the scripted walk through the test yard (steps, 30° ramp and its 5 m drop, tunnel,
# ladder, 8 m tower, pool) ends past the pool with the 8 m drop's damage and nothing else.
# Usage: testyard_walk.sh path/to/torvane
set -eu
exe=${1:?usage: $0 path/to/torvane}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --headless --quiet --scene testyard --seed 1 --profile "$tmp/profile.db" \
  --input "$here/testyard_walk.txt" --seconds 40 --report "$tmp/report.json"
if jq -e '.outcome == "quit"
          and (.player.position[0] | fabs) < 0.5
          and ((.player.position[1] - 1.0) | fabs) < 0.1
          and .player.position[2] > 66 and .player.position[2] < 72
          and .player.health > 83 and .player.health < 85' "$tmp/report.json" >/dev/null; then
  echo "testyard_walk: ok ($(jq -c '.player' "$tmp/report.json"))"
else
  echo "testyard_walk: FAILED ($(jq -c '{outcome, player}' "$tmp/report.json"))"
  exit 1
fi
