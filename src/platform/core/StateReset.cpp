/*
 * Collects reset callbacks and runs them after emptying the world and scheduler.
 */
#include "platform/core/StateReset.h"

#include <vector>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunReport.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace eng {

namespace {
std::vector<void (*)()>& resets() {
  // Local to the function, so registrations made during static initialisation find it constructed.
  static std::vector<void (*)()> r;
  return r;
}
}  // namespace

bool addStateReset(void (*reset)()) {
  resets().push_back(reset);
  return true;
}

void resetProcessState() {
  // Must come first: Scheduler::clear spares what persistent objects own.
  World::instance().clearAll();
  Scheduler::instance().clear();
  for (auto* r : resets()) r();
  Time::reset();
  Random::seed(0);
  Content::instance().setRoot(Content::defaultRoot());
  RunReport::clear();
  Log::clear();
}

}  // namespace eng
