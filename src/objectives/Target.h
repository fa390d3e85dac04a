#pragma once
// Staged enemy areas: only the first area's enemies are out at the start; when every enemy of
// the open area is dead the next area's enemies come out. The mission controller reports each
// kill through checkClearArea; an enemy that leaves without being killed (a zombie gone after its
// strike) is noticed on the next frame. Kills elsewhere (a spawner's zombie, the final enemy) do not count
// toward the open area, and an area with no enemies is passed over.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"

struct GP_TargetArea {
  std::vector<eng::Ref<eng::Object>> Enemyies;
  int killEnemy = 0;
  static void describe(eng::RecordBuilder<GP_TargetArea>& b);
};

class Target : public eng::Component {
  TORVANE_COMPONENT(Target, eng::Component)

 public:
  std::vector<GP_TargetArea> GPTargetArea;
  int TotalArea = 0;
  int currentArea = 0;

  static void describe(eng::ClassBuilder<Target>& c);
  void start() override;
  void update() override;

  void checkClearArea();
  bool allCleared() const { return currentArea >= TotalArea; }
  // Whether an enemy object has died (its body may still lie there) or is gone.
  static bool isDead(const eng::Object* enemy);

 private:
  void openArea(int index);
  void skipClearedAreas();
  void reportAreas();
};
