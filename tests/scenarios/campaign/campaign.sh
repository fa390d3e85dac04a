#!/bin/sh
# Scenario: the bot plays the first three missions of the campaign from the menu on a fresh
# profile. The report lists each mission and purchase, and its cash adds up; the same seed gives
# the same report; a profile that already holds a game is refused untouched; without a display
# the game plays the campaign demo and prints its summary.
# Usage: campaign.sh path/to/torvane
set -u
exe=${1:?usage: $0 path/to/torvane}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL campaign $1"; fails=$((fails + 1)); }
ok() { echo "ok   campaign $1"; }

"$exe" --headless --quiet --campaign 3 --seed 1 --report "$tmp/a.json" >"$tmp/a.out" 2>&1 || fail "run: $(tail -3 "$tmp/a.out")"
"$exe" --headless --quiet --campaign 3 --seed 1 --report "$tmp/b.json" >"$tmp/b.out" 2>&1 || fail "second run failed"

bad=0
for c in \
  '.campaign.completed == 3' '.campaign.stopped == "3 missions completed"' \
  '[.campaign.missions[].mission] == [1, 2, 3]' \
  'all(.campaign.missions[]; .outcome == "completed" and .tries >= 1 and .tries <= 3 and .clock > 0)' \
  'all(.campaign.missions[]; .tries > 1 or .reward == .kills * 2 + 12)' \
  '[.campaign.missions[].kills] as $k | $k[0] >= 10 and $k[1] >= 12 and $k[2] >= 15' \
  '.profile.Total_unlock_levels == 4' \
  '([.campaign.missions[].reward] | add) - ([.campaign.purchases[] | select(.currency == "cash") | .price] | add // 0) == .profile.TotalDoller' \
  'all(.campaign.purchases[]; .price > 0 and (.kind == "buy" or .kind == "upgrade") and .after_mission >= 1)' \
  '([.campaign.purchases[] | select(.kind == "upgrade")] | length) == ([.profile | to_entries[] | select(.key | test("^upgrade[0-9]+$")) | .value - 1] | add)' \
  '.outcome == "completed"'; do
  if [ "$(jq -r "$c" "$tmp/a.json" 2>&1)" != "true" ]; then fail "seed 1: $c"; bad=1; fi
done
[ $bad -eq 0 ] && ok "seed 1: three missions, purchases and cash add up"
if cmp -s "$tmp/a.json" "$tmp/b.json"; then ok "same seed, same report"; else fail "two runs of seed 1 differ"; fi

# A profile that already holds a game: refused, and left as it was.
"$exe" profile set TotalDoller 77 --profile "$tmp/used.db" >/dev/null 2>&1
if "$exe" --headless --quiet --campaign 1 --profile "$tmp/used.db" >"$tmp/used.out" 2>&1; then
  fail "a used profile was accepted"
elif ! grep -q "fresh profile" "$tmp/used.out" || [ "$("$exe" profile get TotalDoller --profile "$tmp/used.db" 2>/dev/null)" != "77" ]; then
  fail "used profile: $(cat "$tmp/used.out")"
else
  ok "a used profile is refused untouched"
fi

# A new --profile file keeps what the campaign earned.
"$exe" --headless --quiet --campaign 1 --profile "$tmp/new.db" >/dev/null 2>&1
if [ "$("$exe" profile get Total_unlock_levels --profile "$tmp/new.db" 2>/dev/null)" = "2" ]; then
  ok "a new profile file keeps the campaign's progress"
else fail "new profile: Total_unlock_levels is $("$exe" profile get Total_unlock_levels --profile "$tmp/new.db" 2>&1)"; fi

# No display: the demo plays the campaign's first missions and prints a line a mission.
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --campaign 1 >"$tmp/demo.out" 2>&1
if grep -q "mission  1  completed" "$tmp/demo.out" && grep -q "purchases:" "$tmp/demo.out" &&
   grep -q "profile changes:" "$tmp/demo.out"; then
  ok "the demo prints its summary"
else fail "demo summary: $(tail -20 "$tmp/demo.out")"; fi

[ $fails -eq 0 ]
