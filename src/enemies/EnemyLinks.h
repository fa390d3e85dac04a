#pragma once
// Look-ups the scripted attackers share: the player, the mission controller, direct children by name.
#include <string_view>

namespace eng {
class Object;
}
class GP_manager;

namespace enemylinks {
eng::Object* player();  // "FPS Player", or none
GP_manager* controller();  // the controller on "GP_Manager", or none
// A direct child of that name, active or not.
eng::Object* child(const eng::Object& parent, std::string_view name);
}  // namespace enemylinks
