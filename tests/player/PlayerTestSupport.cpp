/*
 * Sets up and tears down the small world the player tests run in. The fixture clears process-wide
 * state, starts an engine, puts its scripted input in place of the current source and creates a
 * probe that logs reports. A test then builds a player with rig(), sets input and advances time
 * with frames() or seconds(), and reads the probe's log.
 */
#include "PlayerTestSupport.h"

#include "player/FPSRigidBodyWalker.h"
#include "player/Footsteps.h"
#include "platform/core/StateReset.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "player/FPSPlayer.h"
#include "player/InputControl.h"
#include "profile/PlayerPref.h"

namespace playertest {

TORVANE_REGISTER_COMPONENT(ControllerProbe)

void ControllerProbe::describe(eng::ClassBuilder<ControllerProbe>& c) {
  // Operations are found by these names, so a report sent by name reaches the probe only if it is
  // listed here.
  c.op("Health", &ControllerProbe::Health);
  c.op("GameOver", &ControllerProbe::GameOver);
  c.op("StartArmor", &ControllerProbe::StartArmor);
  c.op("CrossHairShow", &ControllerProbe::CrossHairShow);
  c.op("CrossHairHide", &ControllerProbe::CrossHairHide);
  c.op("Zoom_in1", &ControllerProbe::Zoom_in1);
  c.op("Zoom_out", &ControllerProbe::Zoom_out);
}

// Compares whole entries. Health is logged with its value cut to an integer, so 84.9 counts under
// "Health:84" and plain "Health" matches nothing.
int ControllerProbe::count(const std::string& c) const {
  int n = 0;
  for (auto& s : calls) n += s == c;
  return n;
}

Fixture::Fixture(bool physics) {
  eng::resetProcessState();
  engine = std::make_unique<eng::Engine>();
  if (physics) eng::installPhysicsModule(*engine);
  eng::Time::setFixedDeltaTime(1.0f / 60.0f);
  previous = InputSource::setCurrent(&input);
  eng::Object* gp = eng::World::instance().createEmpty("Controller Probe");
  controller = gp->addComponent<ControllerProbe>();
}

Fixture::~Fixture() {
  // The input member dies with this fixture, so the earlier source is put back first, or the
  // global pointer would dangle.
  InputSource::setCurrent(previous);
  engine.reset();
  eng::resetProcessState();
}

void Fixture::frames(int n, float dt) {
  for (int i = 0; i < n; ++i) {
    engine->frame(dt);
    // Clears the "down" marks after the engine has read them, so a button pressed before frames(3)
    // is down in the first frame only, though still held in all three.
    input.endFrame();
  }
}

void Fixture::seconds(float s, float dt) {
  frames(static_cast<int>(s / dt + 0.5f), dt);
}

eng::Object* Fixture::rig(bool withWalker, eng::Vec3 pos) {
  eng::World& w = eng::World::instance();
  eng::Object* o = w.createEmpty("FPS Player");
  o->setActive(false);  // components wake together, as when built from content
  o->setLayer(11);
  o->setTag("Player");
  o->transform().setPosition(pos);
  if (withWalker) {
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->setMass(1);
    auto* cap = o->addComponent<eng::CapsuleCollider>();
    cap->setRadius(0.4f);
    cap->setHeight(2.0f);
  }
  in = o->addComponent<InputControl>();
  player = o->addComponent<FPSPlayer>();
  player->removeTemplateRoot = false;
  if (withWalker) {
    walker = o->addComponent<FPSRigidBodyWalker>();
    o->addComponent<Footsteps>();
  }
  o->setActive(true);
  player->Ob_GPmanaer = controller;
  return o;
}

eng::Object* Fixture::box(const char* name, eng::Vec3 centre, eng::Vec3 size, const char* tag, bool trigger) {
  eng::Object* o = eng::World::instance().createEmpty(name);
  o->setTag(tag);
  o->transform().setPosition(centre);
  auto* b = o->addComponent<eng::BoxCollider>();
  b->setSize(size);
  b->setIsTrigger(trigger);
  return o;
}

}  // namespace playertest
