/*
 * Builds a small world in which one weapon or a set of slots can be fired without a mission scene.
 * The Rig constructor makes the cameras, the player and a switched-off holder; tests then add
 * slots, set their fields and call activate, or let loneWeapon do it all. After that, time moves
 * only when a test asks for frames, and input is whatever the test wrote into the rig's
 * InputControl.
 */
#include "WeaponTestSupport.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/StateReset.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/store/ProfileStore.h"
#include "player/PlayerWeapons.h"
#include "player/WeaponEffects.h"
#include "profile/PlayerPref.h"

namespace weapontest {

TORVANE_REGISTER_COMPONENT(ReceiverDouble)
TORVANE_REGISTER_COMPONENT(ControllerDouble)

void ControllerDouble::describe(eng::ClassBuilder<ControllerDouble>& c) {
  c.op("Ammo", &ControllerDouble::Ammo);
  c.op("Zoom_out", &ControllerDouble::Zoom_out);
  c.op("usegarnade", &ControllerDouble::usegarnade);
}

Rig::Rig() {
  eng::resetProcessState();
  PlayerPref::is_apply_chang = false;
  PlayerPref::IsSoundOn = false;
  engine = std::make_unique<eng::Engine>();
  eng::installPhysicsModule(*engine);
  eng::World& w = eng::World::instance();
  camera = w.createEmpty("Main Camera");
  camera->setTag("MainCamera");
  camera->addComponent<eng::Camera>()->fieldOfView = 75;
  weaponCamera = w.createEmpty("Weapon Camera", &camera->transform());
  weaponCamera->addComponent<eng::Camera>();
  player = w.createEmpty("FPS Player");
  // Switched off before its components are added, and not switched on by the rig: tests write
  // their fields directly.
  player->setActive(false);
  input = player->addComponent<InputControl>();
  walker = player->addComponent<FPSRigidBodyWalker>();
  fpsPlayer = player->addComponent<FPSPlayer>();
  holder = w.createEmpty("Weapon Holder", &camera->transform());
  // The holder stays off until activate, so slots and their fields can be prepared before anything
  // under it wakes.
  holder->setActive(false);
  for (int i = 0; i < 3; ++i) holder->addComponent<eng::AudioSource>();
  holder->addComponent<WeaponEffects>();
}

Rig::~Rig() {
  // The engine is destroyed before the state is reset, the reverse of the order in the
  // constructor.
  engine.reset();
  eng::resetProcessState();
}

WeaponBehavior* Rig::addSlot(const std::string& name) {
  eng::Object* s = eng::World::instance().createEmpty(name, &holder->transform());
  // Off before the component is added, so that playerObj and weaponObj are set by the time the
  // weapon wakes.
  s->setActive(false);
  auto* b = s->addComponent<WeaponBehavior>();
  b->playerObj = player;
  b->weaponObj = holder;
  return b;
}

WeaponBehavior* Rig::loneWeapon() {
  WeaponBehavior* b = addSlot("Rifle");
  b->bulletMask = 1 << 0 | 1 << 1 | 1 << 13 | 1 << 23 | 1 << 24;
  b->haveWeapon = true;
  // The parent goes first: a slot switched on under an inactive holder would still be inactive in
  // the world.
  activate();
  b->gameObject().setActive(true);
  b->InitializeWeapon();
  return b;
}

void Rig::activate() {
  holder->setActive(true);
}

void Rig::frames(int n) {
  for (int i = 0; i < n; ++i) engine->frame(1.0f / 60.0f);
}

eng::Object* Rig::box(const std::string& name, eng::Vec3 pos, eng::Vec3 size, int layer,
                      const std::string& tag) {
  eng::Object* o = eng::World::instance().createEmpty(name);
  o->transform().setPosition(pos);
  o->setLayer(layer);
  o->setTag(tag);
  // The size is the full extent about the centre: depth 1 at z 10 puts the near face at 9.5.
  o->addComponent<eng::BoxCollider>()->setSize(size);
  return o;
}

}  // namespace weapontest
