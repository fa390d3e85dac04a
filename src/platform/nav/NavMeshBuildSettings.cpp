/*
 * Declares the bake settings' fields to the record builder and reports an unusable bake box as
 * messages filed under boundsMax.
 */
#include "platform/nav/NavMeshBuildSettings.h"

#include "platform/core/Format.h"

namespace eng {

void NavMeshBuildSettings::describe(RecordBuilder<NavMeshBuildSettings>& r) { describeFields(r); }

void NavMeshBuildSettings::checkBounds(std::vector<std::pair<std::string, std::string>>& problems) const {
  if (!bounded()) return;
  auto text = [](const Vec3& v) {
    return "[" + fmt::general(v.x) + ", " + fmt::general(v.y) + ", " + fmt::general(v.z) + "]";
  };
  std::string axes;
  // Negated so that equal corners count as empty: (0, 0, 0) to (10, 0, 10) collects "y". NaN is
  // collected too, but the finite check below reports it first.
  for (int k = 0; k < 3; ++k)
    if (!(boundsMin[k] < boundsMax[k])) axes += std::string(axes.empty() ? "" : ", ") + "xyz"[k];
  if (!math::isFinite(boundsMin) || !math::isFinite(boundsMax))
    problems.emplace_back("boundsMax", "the bake box " + text(boundsMin) + " to " + text(boundsMax) +
                                           " is not a finite box");
  else if (!axes.empty())
    problems.emplace_back("boundsMax", "the bake box is empty: boundsMax " + text(boundsMax) +
                                           " is not above boundsMin " + text(boundsMin) + " in " + axes);
}

}  // namespace eng
