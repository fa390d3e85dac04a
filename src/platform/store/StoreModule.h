#pragma once
// Engine module that commits the profile store's writes at the end of every frame, and once more
// (with a checkpoint) when the engine shuts down.
#include "platform/core/Engine.h"

namespace eng {

class StoreModule : public Module {
 public:
  ~StoreModule() override;
  const char* name() const override { return "store"; }
  void endFrame() override;
};

// Adds the store module late in the phase order, so that writes made by other modules' endFrame
// are part of the same commit.
void installStoreModule(Engine& engine);

}  // namespace eng
