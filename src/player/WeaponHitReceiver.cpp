#include "player/WeaponHitReceiver.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace {
const char* opFor(WeaponHitReceiver::Role r) {
  using R = WeaponHitReceiver::Role;
  switch (r) {
    case R::AI_For_Zombie:
      return "ApplyDemange";
    case R::HeadShoot:
      return "HeadShotf";
    case R::Hostage:
      return "Die";
    case R::ComputerDestroy:
      return "FireAtComputer";
    case R::Suicide:
      return "Attack";
    default:
      return "ApplyDamage";
  }
}
}  // namespace

const char* WeaponHitReceiver::roleName(Role r) {
  switch (r) {
    case Role::CharacterDamage:
      return "CharacterDamage";
    case Role::LocationDamage:
      return "LocationDamage";
    case Role::Hostage:
      return "Hostage";
    case Role::AI_For_Zombie:
      return "AI_For_Zombie";
    case Role::HeadShoot:
      return "HeadShoot";
    case Role::ComputerDestroy:
      return "ComputerDestroy";
    case Role::Suicide:
      return "Suicide";
    case Role::AppleFall:
      return "AppleFall";
    case Role::BreakableObject:
      return "BreakableObject";
    case Role::ExplosiveObject:
      return "ExplosiveObject";
    case Role::MineExplosion:
      return "MineExplosion";
  }
  return "";
}

WeaponHitReceiver* WeaponHitReceiver::find(const eng::Object& obj, Role role) {
  for (auto& c : obj.components())
    if (auto* r = dynamic_cast<WeaponHitReceiver*>(c.get()); r && r->hitRole() == role) return r;
  return nullptr;
}

bool WeaponHitReceiver::has(const eng::Object& obj, Role role) {
  return find(obj, role) != nullptr || obj.getComponent(roleName(role)) != nullptr;
}

eng::Object* WeaponHitReceiver::nearestWith(eng::Object& obj, Role role) {
  for (eng::Object* o = &obj; o; o = o->parent())
    if (has(*o, role)) return o;
  return nullptr;
}

bool WeaponHitReceiver::deliver(eng::Object& obj, Role role, float damage) {
  if (WeaponHitReceiver* r = find(obj, role)) {
    switch (role) {
      case Role::AI_For_Zombie:
        r->ApplyDemange(damage);
        break;
      case Role::HeadShoot:
        r->HeadShotf(damage);
        break;
      case Role::Hostage:
        r->Die();
        break;
      case Role::ComputerDestroy:
        r->FireAtComputer();
        break;
      case Role::Suicide:
        r->Attack();
        break;
      default:
        r->ApplyDamage(damage, {}, {}, nullptr, true, false, nullptr, 0);
        break;
    }
    return true;
  }
  if (eng::Component* c = obj.getComponent(roleName(role)))
    return c->callOperation(opFor(role), eng::Value(damage));
  return false;
}
