#!/usr/bin/env bash
# Fault tests of the real executable: SIGKILL at random moments, a soak of many bot missions in
# one profile, quit signals, a profile locked by another process, a profile in a read-only folder,
# content that check-content refuses.
# Usage: tests/fault/run_fault_tests.sh path/to/torvane [KILLS (default 30)] [SOAK_MISSIONS (default 20)]
set -uo pipefail
BIN="$(cd "$(dirname "${1:?usage: run_fault_tests.sh path/to/torvane}")" && pwd)/$(basename "$1")"
KILLS="${2:-30}"
SOAK="${3:-20}"
WORK="$(mktemp -d)"
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
# A cache of its own: other runs on this machine must not fill or evict it while the soak
# watches memory.
export TORVANE_CACHE_DIR="$WORK/cache"
for tool in jq sqlite3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "fault tests: $tool is needed (scripts/bootstrap installs it)"; exit 1; }
done
fails=0
fail() { echo "FAIL $*"; fails=$((fails + 1)); }
# Prints the ok line of a test only when it added no failure.
passed() { [ $fails -eq "$1" ] && echo "ok   $2"; }
dump() { "$BIN" profile dump --profile "$1" 2>/dev/null; }
# (Background runs call "$BIN" directly: a signal must reach the game, not a subshell.)
run() { "$BIN" --headless --quiet "$@"; }

# ---- SIGKILL at random moments: every profile intact, no earned value ever goes down ----------
sigkill() {
  local before=$fails
  local p="$WORK/kill.db" killed=0 tries=0 prev="{}"
  # The moments are spread over most of a run (load, play, result) as long as it lasts here: one
  # uninterrupted run on a profile of its own gives the span (runs of other seeds may end sooner,
  # so a kill that comes after the end is tried again).
  local t0 t1 span
  t0=$(date +%s%N)
  run --mission 1 --skip-intro --autoplay --seed 0 --profile "$WORK/span.db" --seconds 600 >/dev/null 2>&1
  t1=$(date +%s%N)
  span=$(( (t1 - t0) / 1000000 * 3 / 4 ))
  [ "$span" -ge 50 ] || span=50
  RANDOM=18
  while [ $killed -lt "$KILLS" ] && [ $tries -lt $((KILLS * 5)) ]; do
    tries=$((tries + 1))
    "$BIN" --headless --quiet --mission 1 --skip-intro --autoplay --seed "$tries" --profile "$p" --seconds 600 \
      >/dev/null 2>&1 &
    local pid=$!
    local ms=$(( (RANDOM * 32768 + RANDOM) % span ))  # a moment of load, play or result
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    if kill -KILL $pid 2>/dev/null; then
      killed=$((killed + 1))
    else
      # The run was over before its moment: the span measured on a busy machine was too long.
      span=$((span * 3 / 4))
      [ "$span" -ge 50 ] || span=50
    fi
    wait $pid 2>/dev/null
    if ls "$WORK"/kill.db.corrupt-* >/dev/null 2>&1; then fail "sigkill: run $tries left a damaged profile"; return; fi
    [ "$(sqlite3 "$p" 'PRAGMA integrity_check' 2>&1)" = ok ] || { fail "sigkill: integrity check after run $tries"; return; }
    local now
    now="$(dump "$p")" || { fail "sigkill: profile unreadable after run $tries"; return; }
    local lost
    lost="$(jq -n --argjson a "$prev" --argjson b "$now" '[ "TotalDoller", "Total Enemies Kills In All Missions",
      "Total Time Played", "Total_unlock_levels", "Total Enemies Kills By Weapon Sniper" ]
      | map(select(($a[.] // 0) > ($b[.] // 0))) | join(", ")')"
    [ "$lost" = '""' ] || { fail "sigkill: run $tries lost $lost: $(jq -c . <<<"$prev") -> $(jq -c . <<<"$now")"; return; }
    prev="$now"
  done
  [ $killed -ge "$KILLS" ] || { fail "sigkill: only $killed of $KILLS runs were killed"; return; }
  passed $before "sigkill: $killed runs killed at random moments, every profile intact, nothing lost \
(cash $(jq '.TotalDoller // 0' <<<"$prev"), kills $(jq '."Total Enemies Kills In All Missions" // 0' <<<"$prev"))"
}

# ---- soak: many bot missions in one profile; lifetime sums exact, memory flat ------------------
soak() {
  local before=$fails
  local p="$WORK/soak.db" kills=0 cash=0 clock=0 first=0 last=0 i
  for i in $(seq 1 "$SOAK"); do
    local r="$WORK/soak-$i.json"
    if ! /usr/bin/time -f %M -o "$WORK/rss" "$BIN" --headless --quiet --mission 1 --skip-intro --autoplay --seed "$i" \
         --profile "$p" --report "$r" --seconds 300 >/dev/null 2>&1; then
      fail "soak: mission $i failed"; return
    fi
    kills=$((kills + $(jq .kills "$r")))
    cash=$((cash + $(jq .reward "$r")))
    clock="$(jq -n "$clock + $(jq .clock "$r")")"
    local rss; rss="$(cat "$WORK/rss")"
    [ "$i" -le 3 ] && [ "$rss" -gt "$first" ] && first=$rss
    [ "$i" -gt $((SOAK - 3)) ] && [ "$rss" -gt "$last" ] && last=$rss
  done
  local final; final="$(dump "$p")"
  [ "$(jq '."Total Enemies Kills In All Missions"' <<<"$final")" = "$kills" ] || fail "soak: lifetime kills $(jq '."Total Enemies Kills In All Missions"' <<<"$final") != $kills"
  [ "$(jq .TotalDoller <<<"$final")" = "$cash" ] || fail "soak: cash $(jq .TotalDoller <<<"$final") != $cash"
  # Time played takes the mission clock when the mission ends; the report's clock runs on a few
  # seconds to the end of the run. The stored sum is a single-precision float, so it may lie a
  # hair above the exact sum of the clocks.
  jq -e --argjson c "$clock" '."Total Time Played" <= $c + 0.01 and ."Total Time Played" > $c - 5 * '"$SOAK" <<<"$final" >/dev/null ||
    fail "soak: time played $(jq '."Total Time Played"' <<<"$final") against report clocks $clock"
  # Peak memory of the last missions within 10 % (and 16 MB) of the first ones.
  [ "$last" -le $((first + first / 10 + 16384)) ] || fail "soak: peak memory grew from $first KB to $last KB"
  passed $before "soak: $SOAK missions, $kills kills and $cash cash summed exactly, peak memory $first KB -> $last KB"
}

# ---- quit signals: a final commit and a report, outcome "quit" -------------------------------
signals() {
  local before=$fails
  local sig
  for sig in TERM INT HUP; do
    local p="$WORK/sig-$sig.db" r="$WORK/sig-$sig.json"
    "$BIN" --headless --quiet --scene testyard --profile "$p" --report "$r" --seconds 100000 >/dev/null 2>&1 &
    local pid=$!
    sleep 1.5
    kill -"$sig" $pid
    wait $pid; local rc=$?
    [ $rc -eq 0 ] || { fail "signal $sig: exit status $rc"; continue; }
    [ "$(jq -r .outcome "$r" 2>/dev/null)" = quit ] || { fail "signal $sig: no report with outcome quit"; continue; }
    jq -e '.log | any(test("quit on signal"))' "$r" >/dev/null || fail "signal $sig: the log does not say why"
    [ "$(dump "$p" | jq -S .)" = "$(jq -S .profile "$r")" ] || fail "signal $sig: the stored profile differs from the report's"
  done
  passed $before "signals: SIGTERM, SIGINT and SIGHUP end with outcome quit, a report and the profile committed"
}

# ---- a profile another process holds locked: frames do not wait, the writes land afterwards ----
locked() {
  local before=$fails
  local p="$WORK/lock.db" t0 t1 free locked_s
  "$BIN" profile set TotalDoller 40 --profile "$p" >/dev/null 2>&1
  t0=$(date +%s.%N); run --mission 1 --skip-intro --autoplay --profile "$p" --frames 300 >/dev/null 2>&1; t1=$(date +%s.%N)
  free=$(jq -n "$t1 - $t0")
  # Holds the write lock for 15 s (an open write transaction that waits on its input).
  (echo "BEGIN IMMEDIATE; INSERT INTO kv VALUES('holder', 1) ON CONFLICT DO NOTHING;"; sleep 15) | sqlite3 "$p" &
  local holder=$!
  sleep 0.5
  t0=$(date +%s.%N)
  run --mission 1 --skip-intro --autoplay --profile "$p" --report "$WORK/lock.json" --frames 300 >/dev/null 2>&1
  t1=$(date +%s.%N)
  locked_s=$(jq -n "$t1 - $t0")
  kill $holder 2>/dev/null; wait $holder 2>/dev/null
  # Waiting for the lock in every frame would add a fifth of a second per frame (a minute here).
  jq -e -n "$locked_s < $free * 3 + 5" >/dev/null || fail "locked: 300 frames took $locked_s s (unlocked $free s)"
  jq -e '.log | any(test("cannot save"))' "$WORK/lock.json" >/dev/null || fail "locked: the log does not say saving waits"
  passed $before "locked: 300 frames in $locked_s s while another process held the profile (unlocked: $free s)"
}

# ---- a profile in a read-only folder is still read -------------------------------------------
readonly_folder() {
  local before=$fails
  local d="$WORK/ro" r="$WORK/ro.json"
  mkdir -p "$d"
  "$BIN" profile set TotalDoller 77 --profile "$d/p.db" >/dev/null 2>&1
  "$BIN" profile set upgrade0 3 --profile "$d/p.db" >/dev/null 2>&1
  chmod 555 "$d"; chmod 444 "$d/p.db"
  local as=()
  # Permissions do not bind the superuser: run as an ordinary user when root.
  if [ "$(id -u)" -eq 0 ]; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as[@]}" test -x "$BIN" || { echo "skip readonly: $BIN is not reachable by an ordinary user"; return; }
    chmod 777 "$WORK"
  fi
  "${as[@]}" "$BIN" --headless --quiet --mission 1 --skip-intro --profile "$d/p.db" --report "$r" --frames 30 >/dev/null 2>&1 ||
    { fail "readonly: the run failed"; return; }
  [ "$(jq .profile.TotalDoller "$r")" = 77 ] || fail "readonly: the stored cash was not read"
  jq -e '.log | any(test("cannot be written"))' "$r" >/dev/null || fail "readonly: the log does not say it cannot save"
  "${as[@]}" "$BIN" profile set TotalDoller 5 --profile "$d/p.db" >/dev/null 2>&1 && fail "readonly: profile set claimed success"
  chmod 755 "$d"
  passed $before "readonly: a read-only profile is read (cash 77), the run says it cannot save, profile set exits 1"
}

# ---- content that check-content refuses does not play: the run ends with outcome "error" -------
broken_content() {
  local before=$fails c="$WORK/content" r="$WORK/broken.json"
  cp -r "$(dirname "$0")/../../content" "$c"
  sed -i '0,/"name"/s//"nmae"/' "$c/missions/mission01.json"  # a misspelt property of the level
  "$BIN" check-content --content "$c" >/dev/null 2>&1 && fail "broken content: check-content accepted it"
  timeout 120 "$BIN" --headless --quiet --content "$c" --mission 1 --skip-intro --autoplay --profile "$WORK/broken.db" \
    --report "$r" >/dev/null 2>&1
  local rc=$?
  [ $rc -eq 1 ] || fail "broken content: exit status $rc, not 1"
  [ "$(jq -r .outcome "$r" 2>/dev/null)" = error ] || fail "broken content: outcome $(jq -r .outcome "$r" 2>/dev/null)"
  passed $before "broken content: check-content refuses it and the mission does not start (outcome error, exit 1)"
}

for t in ${FAULT_TESTS:-sigkill soak signals locked readonly_folder broken_content}; do $t; done
if [ $fails -ne 0 ]; then echo "fault tests: $fails failed"; exit 1; fi
echo "fault tests: all passed"
