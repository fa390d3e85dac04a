#include "platform/nav/NavMeshBuildSettings.h"

namespace eng {

void NavMeshBuildSettings::describe(RecordBuilder<NavMeshBuildSettings>& r) { describeFields(r); }

}  // namespace eng
