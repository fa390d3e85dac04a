#!/bin/sh
# Scenario: mission 1's intro, headless. Without a skip the briefing is typed and ends about 4.1 s
# in, the fly-over reaches its last point (flyover_end) and hands over 1.5 s after that, 12.2 s
# after the briefing; the skip button cuts the fly-over at once; with
# --skip-intro play starts in the first frame. Each run's report is checked with jq.
# Usage: briefing.sh path/to/torvane
set -u
exe=${1:?usage: $0 path/to/torvane}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

check() {  # check NAME REPORT JQ...
  name=$1 report=$2
  shift 2
  bad=0
  for c in "$@"; do
    if [ "$(jq -r "$c" "$report" 2>&1)" != "true" ]; then echo "FAIL briefing $name: $c"; bad=1; fi
  done
  if [ $bad -eq 0 ]; then echo "ok   briefing $name"; else
    fails=$((fails + 1)); jq -c '{mission, target, intro, events, hud: {task: .hud.task}}' "$report" | sed 's/^/    /'; fi
}
near() { echo "(($1) - ($2) | fabs) <= ${3:-0.1}"; }

"$exe" --headless --quiet --mission 1 --seconds 18 --profile "$tmp/a.db" --report "$tmp/a.json" >/dev/null 2>&1
check flyover "$tmp/a.json" '.intro.state == "play"' '.target == 10' \
  "$(near '.events.briefing_end' 4.1 0.15)" "$(near '.events.intro_end - .events.briefing_end' 12.2 0.1)" \
  "$(near '.events.intro_end - .events.flyover_end' 1.5 0.05)" \
  '(.events.intro_skipped // null) == null' '.content.template == "missions/mission01.json"'

"$exe" --headless --quiet --mission 1 --seconds 8 --input "$here/skip_flyover.txt" --profile "$tmp/b.db" \
  --report "$tmp/b.json" >/dev/null 2>&1
check skip_button "$tmp/b.json" '.intro.state == "play"' "$(near '.events.intro_skipped' 6 0.05)" \
  "$(near '.events.intro_end' 6 0.05)"

"$exe" --headless --quiet --mission 1 --skip-intro --seconds 1 --profile "$tmp/c.db" --report "$tmp/c.json" >/dev/null 2>&1
check skip_intro "$tmp/c.json" '.intro.state == "play"' "$(near '.events.intro_end' 0 0.05)" \
  '(.events.briefing_end // null) == null'

[ $fails -eq 0 ]
