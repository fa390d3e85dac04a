#!/usr/bin/env bash
# The frame-rate cap: chosen in the menu's settings panel it is applied and stored, the next start
# applies it again, a stored value that is no choice falls back to the display's rate, and in a
# window the cap paces the frames.
# Usage: frame_rate.sh path/to/torvane
set -uo pipefail
BIN="${1:?usage: frame_rate.sh path/to/torvane}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
P="$WORK/profile.db"
fails=0
ok() { echo "ok   frame_rate $1"; }
fail() { echo "FAIL frame_rate $1"; fails=$((fails + 1)); }
menu() {  # menu REPORT [SCRIPT]: the menu, headless, for four seconds
  "$BIN" --headless --quiet --profile "$P" --report "$1" --seconds 4 ${2:+--input "$2"} >/dev/null 2>&1
}

printf '1.0 call /MM_Manager MM_Animation.MenuToSetting\n2.0 click /Menu_main/Setting/RowFrameRate/Rate40\n' \
  >"$WORK/choose40.txt"
menu "$WORK/chosen.json" "$WORK/choose40.txt"
jq -e '.settings.frame_rate_cap == 40 and .profile["torvane.frame_rate_cap"] == 40' "$WORK/chosen.json" >/dev/null &&
  ok "chosen_in_the_panel" || fail "chosen_in_the_panel: $(jq -c '{settings, log}' "$WORK/chosen.json")"
menu "$WORK/restart.json"
jq -e '.settings.frame_rate_cap == 40' "$WORK/restart.json" >/dev/null && ok "survives_a_restart" ||
  fail "survives_a_restart: $(jq -c .settings "$WORK/restart.json")"

"$BIN" profile set torvane.frame_rate_cap 45 --profile "$P" >/dev/null 2>&1
menu "$WORK/bad.json"
jq -e '.settings.frame_rate_cap == 0 and ([.log[] | select(test("is not 30, 40, 60 or 0"))] | length > 0)' \
  "$WORK/bad.json" >/dev/null && ok "stored_value_out_of_choices" || fail "stored_value_out_of_choices"

# Pacing in a window, on an empty scene (so that drawing costs next to nothing): two seconds hold
# about 60 frames at a cap of 30 and about twice that at 60.
if command -v xvfb-run >/dev/null; then
  mkdir -p "$WORK/content/scenes"
  echo '{"scenes": [{"name": "empty", "file": "scenes/empty.json"}]}' >"$WORK/content/scenes/scenes.json"
  echo '{"objects": []}' >"$WORK/content/scenes/empty.json"
  for cap in 30 60; do
    "$BIN" profile set torvane.frame_rate_cap $cap --profile "$P" >/dev/null 2>&1
    xvfb-run -a -s "-screen 0 640x360x24" "$BIN" --quiet --content "$WORK/content" --scene empty --size 320x240 \
      --profile "$P" --report "$WORK/paced$cap.json" --seconds 2 >/dev/null 2>&1
  done
  f30=$(jq .frames "$WORK/paced30.json") f60=$(jq .frames "$WORK/paced60.json")
  if [ "$f30" -ge 40 ] && [ "$f30" -le 64 ] && [ "$f60" -gt $((f30 * 3 / 2)) ]; then
    ok "paces_the_window ($f30 frames at 30, $f60 at 60, in 2 s)"
  else fail "paces_the_window ($f30 frames at 30, $f60 at 60, in 2 s)"; fi
else
  echo "skip frame_rate paces_the_window: no xvfb-run"
fi

[ $fails -eq 0 ]
