#pragma once
// The campaign (`--campaign [K]` with the bot): the menu bot plays the missions in order from a
// fresh profile, retries a lost mission (three tries at most, then the campaign stops), shops
// between missions, and the run's report gets a "campaign" block: every mission played (number,
// outcome, tries, kills, clock, reward), every purchase, and why the campaign ended.
#include <nlohmann/json.hpp>
#include <string>

namespace torvane {

struct Options;

// The profile a campaign plays on: --profile PATH when given (it must be new or empty), else a
// fresh profile in memory, gone when the run ends. Empty for a run that is not a campaign.
std::string campaignProfilePath(const Options& o);
// After the profile is open: false (with a message on stderr) when it already holds a game.
bool campaignProfileFresh();
// Starts the campaign bookkeeping; `limit` missions (0: all the mission cards).
void startCampaign(int limit);
bool campaignRun();

// The mission to open next, 0 when the campaign is over. `cards` is the number of mission cards.
int campaignNextMission(int cards);
// The card of the next mission is locked: the campaign cannot go on.
void campaignBlocked(int mission);
// The mission's result panel is up: its outcome, kills, clock and reward are in the run report.
void campaignMissionEnded();
// A purchase the bot confirmed in the armory: "buy" or "upgrade", the weapon, its price.
void campaignPurchase(const std::string& kind, const std::string& weapon, int price, const std::string& currency);
// Whether the bot upgrades its primary now: while a weapon for cash is still to be bought it saves
// for it, allowing itself one upgrade per weapon bought; with every weapon bought it upgrades.
bool campaignWantsUpgrade(bool weaponLeftToBuy);
bool campaignOver();

// The report's "campaign" block; null when the run is not a campaign.
nlohmann::json campaignReport();

}  // namespace torvane
