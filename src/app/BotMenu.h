#pragma once
// The autoplay bot's part in the menu (a run that starts in the menu with --autoplay): it presses
// play, opens the highest unlocked mission, lets the mission bot play it, presses Home on the
// result panel, then in the armory buys the next weapon its balance affords and equips it as the
// primary (or, with nothing to buy, upgrades its primary), and leaves the armory. In a campaign
// (BotCampaign.h) it plays the missions in order instead, retries, and goes round again after
// every armory visit. Clicks only: it reads the screen (labels, locks, prices) and presses
// buttons, like a player.
namespace torvane {

// Runs the bot's menu step for this frame; true when the bot acted in the menu or on a result
// panel, so the mission bot rests this frame.
bool botMenuFrame();
// The run began in the menu with the bot.
bool botMenuRun();
// The bot's menu visit after its mission is over: the run may end.
bool botMenuDone();
void resetBotMenu();

}  // namespace torvane
