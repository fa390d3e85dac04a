#!/bin/sh
# Scenario: the whole campaign on seed 1, headless, from the menu on a fresh profile: every
# mission of the catalogue (twenty) completed, each in at most three tries.
# A mission not completed in three tries, a run that crashes or one that writes no campaign report
# fails (exit 1), naming the missions not completed.
# Usage: full_campaign.sh path/to/torvane
set -u
exe=${1:?usage: $0 path/to/torvane}
dir=$(cd "$(dirname "$0")/../../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

want=$(jq '.missions | length' "$dir/content/catalogues/missions.json")
if [ "$want" != 20 ]; then
  echo "FAIL full campaign: the catalogue has $want missions, not twenty"
  exit 1
fi
if ! "$exe" --headless --quiet --campaign --seed 1 --report "$tmp/r.json" >"$tmp/out" 2>&1; then
  echo "FAIL full campaign: the run failed: $(tail -3 "$tmp/out")"
  exit 1
fi
if ! jq -e '.campaign.missions | type == "array"' "$tmp/r.json" >/dev/null 2>&1; then
  echo "FAIL full campaign: no campaign block in the report"
  exit 1
fi
jq -r '.campaign.missions[] | "  mission \(.mission): \(.outcome), \(.tries) tries, \(.kills) kills, \(.clock) s"' "$tmp/r.json"
if jq -e --argjson n "$want" \
  '[.campaign.missions[] | select(.outcome == "completed" and .tries <= 3)] | length == $n' "$tmp/r.json" >/dev/null; then
  echo "ok   full campaign: all $want missions completed, each in at most three tries"
  exit 0
fi
missing=$(jq -r --argjson n "$want" \
  '[range(1; $n + 1)] - [.campaign.missions[] | select(.outcome == "completed" and .tries <= 3) | .mission] | map(tostring) | join(", ")' \
  "$tmp/r.json")
echo "FAIL full campaign: missions $missing not completed ($(jq -r '.campaign.stopped' "$tmp/r.json"))"
exit 1
