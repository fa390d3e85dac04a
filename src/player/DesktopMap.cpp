/*
 * Loads the desktop bindings into a local record first and moves it into the touch layer only on
 * success, so a failed load changes nothing.
 */
#include "player/DesktopMap.h"

#include "platform/ui/TouchInput.h"

bool DesktopMap::apply(std::vector<eng::ContentError>& errors) {
  eng::DesktopBindings map;
  if (!eng::Content::instance().loadRecord(kFile, map, errors)) return false;
  eng::TouchInput::desktop() = std::move(map);
  return true;
}

void DesktopMap::registerContentCheck() {
  eng::Content::instance().registerDataFile(kFile, [](std::vector<eng::ContentError>& errors) {
    eng::DesktopBindings map;
    eng::Content::instance().loadRecord(kFile, map, errors);
  });
}
