#pragma once
// A time bomb placed in a mission's content. Its 3-D clock shows the mission's remaining time;
// the player defuses it by looking at it from close by until the dash bar has run down (3 s
// unbroken from the start, less when resumed). A defused bomb counts one extra task toward the
// mission, says "STOP", throws sparks and disappears. The countdown that ends the mission is the
// mission controller's, so the bomb reads that clock rather than keeping its own.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace eng {
class AudioSource;
class Camera;
class MiniMapMarker;
class TextMesh;
class Transform;
}  // namespace eng

class TimeBomb : public eng::Component {
  TORVANE_COMPONENT(TimeBomb, eng::Component)

 public:
  eng::Ref<eng::TextMesh> TxtTimeBump;
  eng::Ref<eng::TextMesh> Bar;
  float RemainingTime = 5.0f;
  float timer = 0, temp = 0;            // seconds elapsed; seconds left
  float minutes = 0, seconds = 0;       // parts of the time shown
  float defusetime = 6.0f;
  bool IsStartDufusingBomp = false;
  bool IsDifuseBump = false;
  eng::Ref<eng::Camera> mainCamera;
  eng::Ref<eng::Object> Target;      // the view camera's object
  float playerDistance = 0;          // metres from the view to the bomb
  eng::Ref<eng::AudioSource> AsBombDifuse;
  eng::Ref<eng::Object> SparkEffect, TxtDiffuse;
  eng::Ref<eng::MiniMapMarker> MMIcon;
  eng::Ref<eng::Object> blinkLight;

  // ---- tuning ----
  float remainingTimeDelay = 0.05f;
  float lookRange = 5.0f;
  float defuseDistance = 6.0f;
  float defuseRate = 0.5f;
  float sparkSeconds = 2.0f;
  float removeDelay = 1.0f;
  float blinkInterval = 0.5f;
  // What the look ray can hit: everything but the player's own layers (8 weapon, 11 and 20 body,
  // 22 scope). Triggers never count.
  int lookMask = static_cast<int>(~((1u << 8) | (1u << 11) | (1u << 20) | (1u << 22)));
  std::string lookTag = "timeBomb";

  static void describe(eng::ClassBuilder<TimeBomb>& c);

  void start() override;
  void update() override;
  void onDestroy() override;

  void SetRemainingTime();  // delayed from start
  void UpdateDefusingBomb(float t);
  void EndDefusingBomb();
  void EndBomb();

  // The bar for a progress value: empty at 0, one to six dashes for 1..6; nullptr leaves it.
  static const char* barFor(float t);
  // Whether a collider belongs to this bomb (its object or a child) and carries the bomb's tag.
  bool isOwnCollider(const eng::Object& hit) const;

 private:
  void updateClock();
  void lookStep();
  void startDefusing();
  void stopDefusing();
  void blink();
  void reportText(const char* what, const std::string& text) const;

  bool remainingTimeSet_ = false;
  bool counted_ = false;  // EndDefusingBomb has run
  float blinkTimer_ = 0;
};
