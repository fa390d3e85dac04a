#pragma once
// The campaign (`--campaign [K]` with the bot): the menu bot plays the missions in order from a
// fresh profile, retries a lost mission (three tries at most, then the campaign stops), shops
// between missions, and the run's report gets a "campaign" block: every mission played (number,
// outcome, tries, kills, clock, reward, the seed of each try), every purchase, and why the
// campaign ended. A try is lost by a game over, and also when the bot gets stuck or the try runs
// out of clock: the bot then leaves it through the pause panel and tries again.
//
// Every try plays from a seed of its own, drawn from the run's seed, the mission and the try
// number: the same try of the same run always starts from the same seed (the game's random
// generator and the bot's are both reseeded as its mission card is pressed), and a retry does not
// replay the try it follows.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace torvane {

struct Options;

// The profile a campaign plays on: --profile PATH when given (it must be new or empty), else a
// fresh profile in memory, gone when the run ends. Empty for a run that is not a campaign.
std::string campaignProfilePath(const Options& o);
// After the profile is open: false (with a message on stderr) when it already holds a game.
bool campaignProfileFresh();
// Starts the campaign bookkeeping; `limit` missions (0: all the mission cards), `seed` the run's.
void startCampaign(int limit, uint64_t seed = 1);
bool campaignRun();

// The mission to open next, 0 when the campaign is over. `cards` is the number of mission cards.
int campaignNextMission(int cards);
// The card of the next mission is locked: the campaign cannot go on.
void campaignBlocked(int mission);
// The seed of the try being played (0 between tries).
uint64_t campaignTrySeed();
// The mission's result panel is up: its outcome, kills, clock and reward are in the run report.
void campaignMissionEnded();
// The try is given up without a result: "stuck" (the bot could make no progress) or "running"
// (out of clock). It is a lost try, paid nothing; kills and clock are in the run report.
void campaignTryAbandoned(const std::string& why);
// Whether the try being played is to be given up, and why: "stuck" when the mission bot's status
// (`botStatus`) says so, "running" once the mission clock has passed what a try may last; empty
// while it goes on (and between tries).
std::string campaignTryToAbandon(const std::string& botStatus);
// A purchase the bot confirmed in the armory: "buy" or "upgrade", the weapon, its price.
void campaignPurchase(const std::string& kind, const std::string& weapon, int price,
                      const std::string& currency);
// Whether the bot upgrades its primary now: while a weapon for cash is still to be bought it saves
// for it, allowing itself one upgrade per weapon bought; with every weapon bought it upgrades.
bool campaignWantsUpgrade(bool weaponLeftToBuy);
bool campaignOver();

// The report's "campaign" block; null when the run is not a campaign.
nlohmann::json campaignReport();

}  // namespace torvane
