#!/usr/bin/env bash
# Profile snapshots with the real executable: eleven mission starts leave the last ten snapshots;
# a restore asks first (and "no" keeps the profile); a damaged profile is moved aside and an
# earlier state restored.
# Usage: snapshots.sh path/to/torvane
set -uo pipefail
BIN="${1:?usage: snapshots.sh path/to/torvane}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
P="$WORK/profile.db"
fails=0
ok() { echo "ok   snapshots $1"; }
fail() { echo "FAIL snapshots $1"; fails=$((fails + 1)); }
cash() { "$BIN" profile get TotalDoller --profile "$P" 2>/dev/null; }

for m in $(seq 11); do
  "$BIN" profile set TotalDoller $((m * 100)) --profile "$P" >/dev/null 2>&1
  "$BIN" --headless --quiet --mission 1 --skip-intro --frames 2 --profile "$P" >/dev/null 2>&1
done
list=$("$BIN" profile snapshots --profile "$P" 2>/dev/null)
count=$(ls "$WORK/profile.snapshots" | wc -l)
if [ "$count" -eq 10 ] && echo "$list" | grep -q "^  1 .*before mission 1 cash 1100" &&
   echo "$list" | grep -q "^ 10 .*before mission 1 cash 200"; then ok "ten_kept"; else
  fail "ten_kept ($count files)"; echo "$list" | sed 's/^/    /'; fi

echo n | "$BIN" profile restore 5 --profile "$P" >/dev/null 2>&1
rc=$?
[ $rc -eq 1 ] && [ "$(cash)" = 1100 ] && ok "declined_keeps_the_profile" || fail "declined_keeps_the_profile (exit $rc)"
echo y | "$BIN" profile restore 5 --profile "$P" >/dev/null 2>&1
[ "$(cash)" = 700 ] && ok "restore_brings_the_balance_back" || fail "restore_brings_the_balance_back ($(cash))"

printf 'this is no database, but a damaged file of the right size or so' >"$P"
"$BIN" profile get TotalDoller --profile "$P" >/dev/null 2>&1  # moved aside, a new profile started
list=$("$BIN" profile snapshots --profile "$P" 2>/dev/null)
"$BIN" profile restore 2 --yes --profile "$P" >/dev/null 2>&1
if echo "$list" | grep -q "damaged file" && [ "$(cash)" = 1100 ] && ls "$P".corrupt-* >/dev/null 2>&1; then
  ok "damaged_profile_restored"; else fail "damaged_profile_restored ($(cash))"; echo "$list" | sed 's/^/    /'; fi

[ $fails -eq 0 ]
