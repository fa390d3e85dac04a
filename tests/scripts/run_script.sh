#!/usr/bin/env bash
# scripts/run as a new user meets it without a display: the build's progress on stderr, then the
# headless demo's summary on stdout: the campaign's first missions on a fresh profile in memory,
# which leaves the player's own profile as it was.
# Usage: run_script.sh BUILD_DIR
set -uo pipefail
build="${1:?usage: run_script.sh BUILD_DIR}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fails=0
env -u DISPLAY -u WAYLAND_DISPLAY TORVANE_BUILD_DIR="$build" TORVANE_PROFILE="$tmp/profile.db" \
  "$root/scripts/run" --frames 30 >"$tmp/out" 2>"$tmp/err"
if grep -qE '^\[[0-9]+/[0-9]+\]|no work to do' "$tmp/err"; then
  echo "ok   run_shows_build_progress"
else
  echo "FAIL run_shows_build_progress: nothing from the build on stderr"; fails=$((fails + 1))
fi
if grep -qF "your profile $tmp/profile.db is untouched" "$tmp/out" && grep -q "^  campaign " "$tmp/out" &&
   [ ! -s "$tmp/profile.db" ]; then
  echo "ok   summary_names_the_profile"
else
  echo "FAIL summary_names_the_profile:"; sed 's/^/    /' "$tmp/out"; fails=$((fails + 1))
fi
[ $fails -eq 0 ]
