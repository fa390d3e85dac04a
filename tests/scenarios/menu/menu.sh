#!/bin/sh
# Scenario: the menu scene headless. Each run starts in the menu on a fresh profile (with the given
# keys stored first), plays a script of clicks and calls, and its report is checked with jq.
# Usage: menu.sh path/to/torvane
set -u
exe=${1:?usage: $0 path/to/torvane}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
net=online  # the network state the runs see (the not-enough-money window has an offline variant)

# run NAME SECONDS SCRIPT "KEY=VALUE ..." [EXTRA ARGS...] -- JQ CHECKS...
run() {
  name=$1 seconds=$2 script=$3 preset=$4
  shift 4
  extra=""
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do extra="$extra $1"; shift; done
  shift
  rm -f "$tmp/$name.db"*
  for kv in $preset; do
    "$exe" profile set "${kv%%=*}" "${kv#*=}" --profile "$tmp/$name.db" >/dev/null 2>&1
  done
  input=""
  [ "$script" != "-" ] && input="--input $here/$script"
  # shellcheck disable=SC2086
  TORVANE_NETWORK=$net "$exe" --headless --quiet --scene menu $input $extra --seconds "$seconds" --profile "$tmp/$name.db" \
    --report "$tmp/$name.json" >"$tmp/$name.out" 2>&1
  bad=0
  for c in "$@"; do
    if [ "$(jq -r "$c" "$tmp/$name.json" 2>&1)" != "true" ]; then echo "FAIL menu $name: $c"; bad=1; fi
  done
  if [ $bad -eq 0 ]; then echo "ok   menu $name"; else
    fails=$((fails + 1)); jq -c '{mission, outcome, menu, bot}' "$tmp/$name.json" | sed 's/^/    /'; fi
}

owned='[.profile | keys[] | select(startswith("IsGunBuyed"))]'

run first_run 1 - "" -- \
  '.profile.TutotialComplete == 1' '.profile.Total_unlock_levels == 1' "$owned == [\"IsGunBuyed0\", \"IsGunBuyed1\"]" \
  '.profile.upgrade0 == 1' '.profile.upgrade1 == 1' '.profile.Primary == 0' '.profile.Secandary == 1' \
  '.menu.panel == "Menu"' '.menu.cash == "0"' '.menu.cards_open == 1'
run stored_level 1 - "IsGunBuyed3=1 upgrade3=3" -- '.profile.upgrade3 == 3' '.profile.upgrade0 == 1'

run buy_exact 4 buy_weapon.txt "TotalDoller=150" -- \
  '.profile.IsGunBuyed2 == 1' '.profile.upgrade2 == 1' '.profile.TotalDoller == 0' '.menu.store_cash == "0"' \
  '.menu.last_purchase == "Shotgun"'
run buy_short 3 buy_weapon_forced.txt "TotalDoller=149" -- \
  '(.profile.IsGunBuyed2 // 0) == 0' '.profile.TotalDoller == 149' '.menu.window == "Cash"'
net=offline
run buy_short_offline 3 buy_weapon_forced.txt "TotalDoller=149" -- \
  '(.profile.IsGunBuyed2 // 0) == 0' '.menu.window == "Cash_withoutnet"'
net=online
run buy_twice 4 buy_weapon_forced.txt "TotalDoller=700" -- \
  '.profile.IsGunBuyed2 == 1' '.profile.TotalDoller == 550' '.menu.purchases == 1'
run buy_medals 4 buy_medal_weapon.txt "TotalDoller=1000 TotalMedal=40" -- \
  '.profile.IsGunBuyed5 == 1' '.profile.TotalMedal == 0' '.profile.TotalDoller == 1000'
run upgrade 4 upgrade_weapon.txt "TotalDoller=100" -- \
  '.profile.upgrade0 == 2' '.profile.TotalDoller == 0' '.profile.PlusRange0 == 3' '.profile.PlusDamage0 == 5' \
  '.profile.PlusAccuracy0 == 4'
run upgrade_at_four 3 upgrade_weapon.txt "TotalDoller=5000 upgrade0=4" -- \
  '.profile.upgrade0 == 4' '.profile.TotalDoller == 5000' '.menu.purchases == 0'
run swap_pair 2 swap_pair.txt "" -- \
  '.profile.Primary == 1' '.profile.Secandary == 0' '.menu.primary_name == "M1911"' '.menu.secondary_name == "Sniper"'

run grenade 3 buy_grenade.txt "TotalDoller=100 TotalGarnade=3" -- \
  '.profile.TotalGarnade == 4' '.profile.TotalDoller == 0' '.menu.grenades == "4"'
run grenade_short 3 buy_grenade.txt "TotalDoller=99 TotalGarnade=3" -- \
  '.profile.TotalGarnade == 3' '.profile.TotalDoller == 99' '.menu.window == "Grenade"'
run grenade_upgrade 3 upgrade_grenade.txt "TotalMedal=10" -- \
  '.profile.upgradegrenade == 2' '.profile.TotalMedal == 0'
run grenade_at_four 3 upgrade_grenade.txt "TotalMedal=500 upgradegrenade=4 upgradearmor=1" -- \
  '.profile.upgradegrenade == 4' '.profile.TotalMedal == 500'

run cards_three 1 - "Total_unlock_levels=3" -- '.menu.cards_open == 3'
run card_three 4 open_card3.txt "Total_unlock_levels=3" -- '.mission == 3' '.target == 15' '.menu.loading == 3'
run locked 2 load_locked.txt "" -- '.mission == null' '.menu.panel == "Menu"' '(.menu.loading // null) == null'

# The bot from the menu: plays mission 1 with the starters, sniper rifle and pistol (won or lost,
# the mission pays; on seed 1 it loses at 9 kills, on seed 2 it wins), comes back, and with cash
# buys and equips the next weapon it can afford.
ended='(.outcome == "completed" or .outcome == "game_over")'
run bot 300 - "" --autoplay --seed 1 -- \
  '.mission == 1' "$ended" '.menu.visits == 2' '.bot.menu == "done"' '.menu.cash == (.reward | tostring)' \
  '.menu.purchases == 0'
run bot_wins 300 - "" --autoplay --seed 2 -- '.outcome == "completed"' '.menu.cash == "32"'
run bot_buys 300 - "TotalDoller=1000" --autoplay --seed 2 -- \
  '.outcome == "completed"' '.profile.IsGunBuyed2 == 1' '.profile.Primary == 2' '.menu.primary_name == "Shotgun"' \
  '.menu.last_purchase == "Shotgun"' '.profile.TotalDoller == 882'

[ $fails -eq 0 ]
