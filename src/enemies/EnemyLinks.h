#pragma once
// Look-ups the scripted attackers share: the player, the mission controller, direct children by name.
#include <string_view>

#include "platform/core/Handle.h"

namespace eng {
class Object;
}
class GP_manager;

namespace enemylinks {
eng::Object* player();  // "FPS Player", or none
// Fills an empty target with the player. Mission content is built before the player rig is
// active, so the attackers look again until they find it.
eng::Object* targetOrPlayer(eng::Ref<eng::Object>& target);
GP_manager* controller();  // the controller on "GP_Manager", or none
// A direct child of that name, active or not.
eng::Object* child(const eng::Object& parent, std::string_view name);
}  // namespace enemylinks
