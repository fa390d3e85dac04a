#include "platform/store/StoreModule.h"

#include <memory>

#include "platform/store/ProfileStore.h"

namespace eng {
namespace {
// Runs after every other module's endFrame.
constexpr int kStoreModuleOrder = 1000000;
}  // namespace

StoreModule::~StoreModule() {
  ProfileStore::flush();
}

void StoreModule::endFrame() {
  ProfileStore::commitFrame();
}

void installStoreModule(Engine& engine) {
  engine.addModule(std::make_unique<StoreModule>(), kStoreModuleOrder);
}

}  // namespace eng
