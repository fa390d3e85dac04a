/*
 * Gives the core tests a fresh engine and a component that writes its lifecycle calls to one
 * shared journal. The fixture resets process-wide state, builds the engine on the test content
 * folder and then empties the journal, so a test reads only its own entries. Objects from make
 * carry a labelled Recorder, and the label tells their entries apart.
 */
#include "CoreTestSupport.h"

#include "platform/core/Content.h"
#include "platform/core/StateReset.h"

namespace coretest {

std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

void Recorder::describe(eng::ClassBuilder<Recorder>& c) {
  c.field("label", &Recorder::label, "name used in the journal");
  c.field("target", &Recorder::target, "any object");
  c.field("peer", &Recorder::peer, "another recorder");
  c.field("any", &Recorder::any, "a component of any class");
  c.field("pings", &Recorder::pings, "times pinged");
  c.field("volume", &Recorder::volume, "0..1").range(0, 1);
  c.field("gain", &Recorder::gain, "a number field");
  c.op("Ping", &Recorder::Ping);
  c.op("Say", &Recorder::Say);
  c.op("Count", &Recorder::Count);
  c.op("Mark", &Recorder::Mark);
}
TORVANE_REGISTER_COMPONENT(Recorder)

static eng::EngineConfig fixtureConfig() {
  // Runs while the argument for the engine member is being evaluated, hence before that member is
  // constructed.
  eng::resetProcessState();  // before the fixture's engine is built
  eng::EngineConfig c;
  c.contentRoot = std::string(TORVANE_SOURCE_DIR) + "/tests/fixtures/content";
  return c;
}

EngineFixture::EngineFixture() : engine(fixtureConfig()) { journal().clear(); }

eng::Object* EngineFixture::make(const std::string& name, const std::string& label, bool active, eng::Object* parent) {
  eng::World& w = eng::World::instance();
  eng::Object* o = w.createEmpty(name, parent ? &parent->transform() : nullptr);
  // Kept inactive while the component is added and labelled; otherwise awake and enable would run
  // at once and be logged under the default label "r".
  o->setActive(false);
  auto* r = o->addComponent<Recorder>();
  r->label = label;
  o->setActive(active);
  return o;
}

}  // namespace coretest
