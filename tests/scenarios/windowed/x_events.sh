#!/usr/bin/env bash
# Mission 1 in a window on a virtual display, played with real X input events (xdotool), the way a
# player's mouse and keyboard reach the game. Slow (about two minutes of software rendering), so it
# is run by hand, not by ctest. Needs Xvfb, xdotool, xwd and netpbm (all Debian packages).
# Usage: x_events.sh path/to/torvane [SHOT_DIR]   (screenshots of each step go to SHOT_DIR)
set -uo pipefail
BIN="$(realpath "${1:?usage: x_events.sh path/to/torvane [SHOT_DIR]}")"
SHOTS="${2:-$(mktemp -d)}"
mkdir -p "$SHOTS"
for t in Xvfb xdotool xwd xwdtopnm pnmtopng jq; do
  command -v "$t" >/dev/null || { echo "x_events: $t is needed"; exit 1; }
done
WORK="$(mktemp -d)"
export DISPLAY=":$((90 + RANDOM % 100))"
Xvfb "$DISPLAY" -screen 0 1280x720x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1
fails=0

printf '0.5 call "/FPS Player" FPSPlayer.SetInvulnerable true\n' >"$WORK/invulnerable.txt"
cp "$WORK/invulnerable.txt" "$WORK/complete.txt"
for _ in $(seq 10); do printf '6.0 call "/Enemy StandIn" EnemyStandIn.Die\n' >>"$WORK/complete.txt"; done

snap() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$SHOTS/$1.png"; }
start() {  # start NAME SECONDS SCRIPT: the game in the background, its window up
  "$BIN" --quiet --mission 1 --skip-intro --input "$3" --profile "$WORK/$1.db" --report "$WORK/$1.json" \
    --seconds "$2" >"$WORK/$1.log" 2>&1 &
  GAME=$!
  sleep 4
  xdotool mousemove 640 300
}
check() {  # check NAME JQ...
  local name=$1 bad=0
  shift
  wait "$GAME"
  for c in "$@"; do
    [ "$(jq -r "$c" "$WORK/$name.json" 2>&1)" = "true" ] || { echo "FAIL $name: $c"; bad=1; }
  done
  if [ $bad -eq 0 ]; then echo "ok   $name"; else
    fails=$((fails + 1)); jq -c '{mission, outcome, hud: {panel: .hud.panel, ammo: .hud.ammo}, player}' "$WORK/$name.json"; fi
}

# A quick tap of Esc pauses; a second one resumes; a third pauses again.
start esc 12 "$WORK/invulnerable.txt"
xdotool key Escape; sleep 1; snap esc_1_paused
xdotool key Escape; sleep 1; snap esc_2_resumed
xdotool key Escape; sleep 1
check esc '.hud.panel == "pause"' '.time_scale == 0'

# The click that captures the mouse is no shot; a quick click then is one; a drag turns the view.
start click 12 "$WORK/invulnerable.txt"
xdotool click 1; sleep 1; snap click_1_captured
xdotool click 1; sleep 1; snap click_2_one_shot
for _ in $(seq 20); do xdotool mousemove_relative -- 10 0; sleep 0.02; done
sleep 1; snap click_3_looked_right
check click '.player.magazine == 4' '.player.reserve == 25' '.player.view.yaw > 20 and .player.view.yaw < 180'

# Twenty and more sniper shots in a row: the horizon stays level (the climb is pulled down after).
start shots 62 "$WORK/invulnerable.txt"
xdotool click 1
for _ in $(seq 32); do xdotool click 1; sleep 1.3; done
sleep 1; snap shots_1_after
for _ in $(seq 20); do xdotool mousemove_relative -- 0 7; sleep 0.02; done
sleep 1; snap shots_2_pulled_down
check shots '.player.magazine + .player.reserve <= 10' "(.player.view.roll | fabs) < 0.05"

# The completion panel stays until a button is pressed; NEXT starts mission 2 with its ammunition shown.
start panel 34 "$WORK/complete.txt"
sleep 8; snap panel_1_shown
sleep 12; snap panel_2_still_there
xdotool mousemove 440 512 click 1
sleep 4; snap panel_3_next_mission
check panel '.mission == 2' '.outcome == "running"' '.hud.ammo == "5/25"' '.profile.Total_unlock_levels == 2'

echo "x_events: screenshots in $SHOTS; $fails failed"
[ $fails -eq 0 ]
