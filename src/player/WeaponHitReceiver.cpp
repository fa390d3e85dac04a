/*
 * Matches the components of a struck object against a class name and hands the hit to the match.
 * deliver and has both try find first and fall back to a plain component lookup; nearestWith
 * repeats has up the parent chain.
 */
#include "player/WeaponHitReceiver.h"

#include "platform/core/Component.h"
#include "platform/core/ComponentClass.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

WeaponHitReceiver* WeaponHitReceiver::find(const eng::Object& obj, std::string_view className) {
  const eng::ComponentClass* cls = eng::ComponentClass::find(className);
  for (auto& c : obj.components()) {
    auto* r = dynamic_cast<WeaponHitReceiver*>(c.get());
    if (!r) continue;
    const std::string_view name = r->receiverName();
    // A receiver that names a class must match it exactly; an unnamed one also matches by base
    // class, but not when className is unregistered.
    if (name.empty() ? cls && c->componentClass().isA(*cls) : name == className) return r;
  }
  return nullptr;
}

bool WeaponHitReceiver::deliver(eng::Object& obj, std::string_view className, std::string_view operation,
                                const WeaponHit& hit) {
  if (WeaponHitReceiver* r = find(obj, className)) {
    // A refusal ends here, so the operation fallback is not tried.
    if (!r->acceptsHits()) return false;
    r->takeHit(hit);
    return true;
  }
  if (eng::Component* c = obj.getComponent(className))
    if (!dynamic_cast<WeaponHitReceiver*>(c)) return c->callOperation(operation, eng::Value(hit.damage));
  return false;
}

bool WeaponHitReceiver::has(const eng::Object& obj, std::string_view className) {
  return find(obj, className) != nullptr || obj.getComponent(className) != nullptr;
}

eng::Object* WeaponHitReceiver::nearestWith(eng::Object& obj, std::string_view className) {
  for (eng::Object* o = &obj; o; o = o->parent())
    if (has(*o, className)) return o;
  return nullptr;
}
