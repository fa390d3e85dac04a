/*
 * Keeps one quality level for the whole process, 1 until set. The switch and factors are worked
 * out from it at each call, so a change shows at once.
 */
#include "platform/render/Quality.h"

#include <string>

#include "platform/core/Log.h"

namespace eng {
namespace {
int g_level = 1;
}

int Quality::level() { return g_level; }
void Quality::setLevel(int level) {
  if (level < 0 || level > 1) Log::warning("Quality: level " + std::to_string(level) + " out of 0..1, clamped");
  g_level = level < 0 ? 0 : level > 1 ? 1 : level;
}
bool Quality::shadows() { return g_level >= 1; }
float Quality::particleScale() { return g_level >= 1 ? 1.0f : 0.5f; }
float Quality::drawDistanceScale() { return g_level >= 1 ? 1.0f : 0.6f; }

}  // namespace eng
