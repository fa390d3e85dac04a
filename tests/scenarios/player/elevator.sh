#!/bin/sh
# Scenario: the player steps onto the test yard's elevator and rides it 3 m up.
# Usage: elevator.sh path/to/torvane
set -eu
exe=${1:?usage: $0 path/to/torvane}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$exe" --headless --quiet --scene testyard --seed 1 --profile "$tmp/profile.db" \
  --input "$here/elevator.txt" --seconds 9 --report "$tmp/report.json"
if jq -e '.player.position[1] > 3.9 and .player.position[1] < 4.3 and .player.position[0] < -8.4
          and .player.health == 100' "$tmp/report.json" >/dev/null; then
  echo "ok   elevator ($(jq -c '.player' "$tmp/report.json"))"
else
  echo "FAIL elevator ($(jq -c '.player' "$tmp/report.json"))"
  exit 1
fi
