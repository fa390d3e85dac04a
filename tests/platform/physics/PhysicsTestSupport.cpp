/*
 * Builds an engine with physics for a test and gathers what happens in it. Objects from box and
 * sphere carry a ContactRecorder that writes to one process-wide journal, while a log sink
 * collects warnings. Building another World clears that journal, so read eventsOf before then.
 */
#include "PhysicsTestSupport.h"

#include "platform/core/StateReset.h"

namespace phystest {

std::vector<std::string>& ContactRecorder::journal() {
  static std::vector<std::string> j;
  return j;
}

void ContactRecorder::note(const char* what, eng::Collider& other) {
  journal().push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name());
}

TORVANE_REGISTER_COMPONENT(ContactRecorder)

World::World() {
  eng::resetProcessState();
  engine = std::make_unique<eng::Engine>();
  eng::installPhysicsModule(*engine);
  eng::Time::setFixedDeltaTime(0.02f);
  ContactRecorder::journal().clear();
  sink = eng::Log::addSink([this](const eng::LogLine& l) {
    if (l.level >= eng::LogLevel::Warning) warnings.push_back(l.text);
  });
}

World::~World() {
  // The sink's lambda captures this, so it must go before the warnings it writes to are destroyed.
  eng::Log::removeSink(sink);
  engine.reset();
}

eng::Object* World::box(const char* name, eng::Vec3 pos, eng::Vec3 size, int layer, bool trigger) {
  eng::Object* o = eng::World::instance().createEmpty(name);
  o->setLayer(layer);
  o->transform().setPosition(pos);
  auto* b = o->addComponent<eng::BoxCollider>();
  b->setSize(size);
  b->setIsTrigger(trigger);
  o->addComponent<ContactRecorder>();
  return o;
}

eng::Object* World::sphere(const char* name, eng::Vec3 pos, float radius, int layer, bool trigger) {
  eng::Object* o = eng::World::instance().createEmpty(name);
  o->setLayer(layer);
  o->transform().setPosition(pos);
  auto* s = o->addComponent<eng::SphereCollider>();
  s->setRadius(radius);
  s->setIsTrigger(trigger);
  o->addComponent<ContactRecorder>();
  return o;
}

eng::Rigidbody* World::body(eng::Object* o, float mass, bool kinematic) {
  auto* rb = o->addComponent<eng::Rigidbody>();
  rb->setMass(mass);
  rb->setIsKinematic(kinematic);
  return rb;
}

// Dividing by the time scale cancels the scaling: at 0.5, a 0.02 step needs a 0.04 frame. The 1e-6
// floor avoids dividing by zero.
void World::steps(int n) {
  for (int i = 0; i < n; ++i)
    engine->frame(eng::Time::fixedDeltaTime() / std::max(eng::Time::timeScale(), 1e-6f));
}

bool World::logged(const std::string& part) const {
  for (auto& w : warnings)
    if (w.find(part) != std::string::npos) return true;
  return false;
}

std::vector<std::string> eventsOf(const std::string& who) {
  std::vector<std::string> out;
  for (auto& e : ContactRecorder::journal()) {
    // Matching at position 0 with the colon keeps events who received: "Box" skips "Box2:" entries
    // and those naming Box last.
    if (e.rfind(who + ":", 0) != 0) continue;
    // Compares with the last kept entry, so stays alternating between two partners remain.
    if (!out.empty() && out.back() == e && e.find("Stay") != std::string::npos) continue;
    out.push_back(e);
  }
  return out;
}

}  // namespace phystest
