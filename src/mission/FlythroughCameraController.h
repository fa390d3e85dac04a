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
  std::vector<eng::Vec3> movePath;        // where the camera flies
  std::vector<eng::Vec3> lookPath;        // what it looks at, point for point
  eng::Ref<eng::Object> lookTarget;       // placed on lookPath as the flight goes (optional)
  float percentage = 0;                   // position along both paths, 0..1
  eng::Ref<eng::Object> WaveManger;       // the enemy wave object, activated when the intro ends
  eng::Ref<eng::Object> FlayingCamera;    // the fly-over rig, destroyed at the end (this object when empty)
  eng::Ref<eng::Camera> playerCamera;     // the camera of "Main Camera", taken at start
  float staytimeflycamera = 0.7f;         // game seconds of hold before the flight
  int cameraFarplan = 500;                // the player camera's far clipping distance afterwards, metres
  float playerCameraFarDuringFlight = 5;  // metres: the player camera shows almost nothing meanwhile
  float flightSeconds = 10;               // game seconds from the first path point to the last
  float endHoldSeconds = 1.5f;            // game seconds on the last point before the view is handed over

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
