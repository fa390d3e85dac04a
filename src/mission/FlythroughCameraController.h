#pragma once
// The intro fly-over of a mission's content: after a short hold the camera glides along a smooth
// path while looking at points of a second path, then hands the view to the player: the player's
// camera sees far again, the enemy waves begin, the rig is removed and the in-mission interface and
// touch controls come back. The player's camera sees almost nothing meanwhile, so only the fly-over
// is drawn.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

class FlythroughCameraController : public eng::Component {
  TORVANE_COMPONENT(FlythroughCameraController, eng::Component)

 public:
  // Path points in the space of the camera object's parent (the mission content), metres.
  std::vector<eng::Vec3> movePath;
  std::vector<eng::Vec3> lookPath;
  eng::Ref<eng::Object> lookTarget;
  float percentage = 0;
  eng::Ref<eng::Object> WaveManger;
  eng::Ref<eng::Object> FlayingCamera;
  eng::Ref<eng::Camera> playerCamera;
  float staytimeflycamera = 0.7f;
  int cameraFarplan = 500;
  float playerCameraFarDuringFlight = 5;
  float flightSeconds = 10;
  float endHoldSeconds = 1.5f;

  static void describe(eng::ClassBuilder<FlythroughCameraController>& c);

  void start() override;
  void onGUI() override;

  void StartFlight();
  void SlidePercentage(float p);
  // Hands the view to the player; runs once (the end of the flight and the skip button may both
  // ask for it).
  void delay();

  bool handedOver() const { return handedOver_; }
  // The camera's position and look point at the current percentage, in world space.
  eng::Vec3 cameraPoint() const;
  eng::Vec3 lookPoint() const;

 private:
  void placeCamera();
  bool handedOver_ = false;
};
