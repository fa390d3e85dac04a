#include "platform/host/Host.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/host/MiniMapMarker.h"
#include "platform/host/MiniMapView.h"

namespace eng {
namespace {
struct Message {
  std::string object, op, arg;
};
std::vector<Message>& queue() {
  static std::vector<Message> q;
  return q;
}

class HostModule final : public Module {
 public:
  HostModule() { Host::clear(); }
  const char* name() const override { return "host"; }
  void beginFrame() override { Host::deliver(); }
};
}  // namespace

void Host::postMessage(std::string objectName, std::string operation, std::string argument) {
  queue().push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

int Host::deliver() {
  std::vector<Message> now;
  now.swap(queue());
  int n = 0;
  for (const Message& m : now) {
    Object* o = World::instance().find(m.object);
    if (!o) {
      Log::warning("host message " + m.op + "(\"" + m.arg + "\"): no active object named '" + m.object + "'");
      continue;
    }
    if (!o->sendMessage(m.op, Value(m.arg))) {
      Log::warning("host message: no component of '" + m.object + "' has '" + m.op + "'");
      continue;
    }
    ++n;
  }
  return n;
}

size_t Host::pending() {
  return queue().size();
}
void Host::clear() {
  queue().clear();
}

void installHostModule(Engine& engine) {
  (void)MiniMapMarker::staticClass();
  (void)MiniMapView::staticClass();
  // Before the render module's input sampling and everything else: host messages come first.
  engine.addModule(std::make_unique<HostModule>(), -120);
}

}  // namespace eng
