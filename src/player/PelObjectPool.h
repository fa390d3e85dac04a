#pragma once
// The scene's object pool: every frequently needed object (projectiles, shells, bullet marks, sound
// emitters) is copied when the scene starts and handed out in turn, so nothing of that kind is made
// during play. Entries are addressed by their index in the registry; entry 0 holds the sound emitters.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/CapsuleCollider.h"
#include "player/MultiDimensionalPool.h"

class PelObjectPool : public eng::Component {
  TORVANE_COMPONENT(PelObjectPool, eng::Component)

 public:
  std::vector<MultiDimensionalPool> objRegistry;
  eng::Ref<eng::CapsuleCollider> FPSWalkerCapsule;  // the player's capsule collider, found at start

  // The pool of the current scene, set when it is created.
  static inline eng::Ref<PelObjectPool> instance;

  static void describe(eng::ClassBuilder<PelObjectPool>& c);
  void awake() override;
  void start() override;

  // Activates the entry's next copy at the position and rotation and returns it; the copy after it
  // is handed out next (wrapping). An exhausted entry takes its oldest copy away from its current
  // use. None (logged) for an index outside the registry or an entry without copies.
  eng::Object* SpawnPooledObj(int objRegIndex, const eng::Vec3& spawnPosition,
                              const eng::Quat& spawnRotation);
  // Puts the copy back under the pool, inactive; the turn is unchanged. An object that is not in
  // the entry is left alone (logged) and returned as it is.
  eng::Object* RecyclePooledObj(int objRegIndex, eng::Object* obj);

  // Creates the copies (start does this; tests may call it on a pool built by hand).
  void createCopies();

 private:
  bool created_ = false;
};
