/*
 * Settles a press in two steps. The claim goes through the first live MM_manager found in the
 * scene, or else straight to Quest::claim with the numbers read from the row's sliders; only then
 * is the enclosing Quest list refilled, so that it shows the state after the claim.
 */
#include "quests/QuestClaim.h"

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/UISlider.h"
#include "quests/Quest.h"

TORVANE_REGISTER_COMPONENT(QuestClaim)

void QuestClaim::describe(eng::ClassBuilder<QuestClaim>& c) {
  c.op("Claim", &QuestClaim::Claim);
}

int QuestClaim::carried(const eng::Object& control, std::string_view slider) {
  eng::Transform* t = control.transform().find(slider);
  auto* s = t ? t->gameObject().getComponent<eng::UISlider>() : nullptr;
  // The fraction is cut off, so 12.9 reads as 12. A missing "No" gives -1, which is no quest
  // number, and Quest::claim then changes nothing.
  return s ? static_cast<int>(std::trunc(s->value)) : -1;
}

eng::Component* QuestClaim::menuController() {
  const eng::ComponentClass* cls = eng::ComponentClass::find("MM_manager");
  if (!cls) return nullptr;
  for (eng::Object* root : eng::World::instance().roots()) {
    std::vector<eng::Object*> stack{root};
    while (!stack.empty()) {
      eng::Object* o = stack.back();
      stack.pop_back();
      // An inactive object drops out with everything below it, because its children never reach
      // the stack.
      if (!o->activeInHierarchy()) continue;
      if (eng::Component* c = o->getComponent(*cls)) return c;
      for (eng::Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
    }
  }
  return nullptr;
}

void QuestClaim::Claim() {
  eng::Object& control = gameObject();
  if (eng::Component* menu = menuController()) {
    menu->callOperation("QuestTaskComplete", eng::Value(&control));
  } else {
    Quest::claim(carried(control, "No"), carried(control, "Price"));
  }
  if (Quest* list = control.getComponentInParent<Quest>()) list->resetQuest();
}
