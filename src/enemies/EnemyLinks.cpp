/*
 * Finds scene objects by fixed names and direct children by name, giving null when nothing
 * matches.
 */
#include "enemies/EnemyLinks.h"

#include "mission/GP_manager.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace enemylinks {

eng::Object* player() { return eng::World::instance().find("FPS Player"); }

eng::Object* targetOrPlayer(eng::Ref<eng::Object>& target) {
  // A target already set is kept; the search by name runs only while the link is empty.
  if (!target)
    if (eng::Object* p = player()) target = p;
  return target.get();
}

GP_manager* controller() {
  eng::Object* o = eng::World::instance().find("GP_Manager");
  return o ? o->getComponent<GP_manager>() : nullptr;
}

// With duplicate names the first child wins; grandchildren are not searched.
eng::Object* child(const eng::Object& parent, std::string_view name) {
  for (eng::Transform* c : parent.transform().children())
    if (c->gameObject().name() == name) return &c->gameObject();
  return nullptr;
}

}  // namespace enemylinks
