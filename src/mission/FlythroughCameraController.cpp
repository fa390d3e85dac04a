/*
 * Runs the mission's intro as a chain of timed steps: start hides the interface and holds,
 * StartFlight tweens percentage to 1, and the tween's end schedules delay, which hands over to the
 * player. The tween only changes percentage; onGUI turns it into a camera position and direction.
 * With the default times the chain lasts 0.7 + 10 + 1.5 = 12.2 s. handedOver_ ends it for good,
 * and delay may be called early, even before start.
 */
#include "mission/FlythroughCameraController.h"

#include "mission/GameLayers.h"

#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TouchInput.h"

TORVANE_REGISTER_COMPONENT(FlythroughCameraController)

namespace {
// The object whose camera the player sees through, and the optional scene objects the intro hides
// and shows.
constexpr const char* kPlayerCamera = "Main Camera";
constexpr const char* kMenuMain = "Menu_main";
constexpr const char* kBackground = "FlyingCameraBackground";
constexpr const char* kManager = "GP_Manager";

// Uses the parent's space, not the object's own: the flight moves this object, and a path tied to
// it would move along. Without a parent the points are already in world space.
eng::Vec3 toWorld(const eng::Transform& t, const eng::Vec3& p) {
  const eng::Transform* parent = t.parent();
  return parent ? parent->transformPoint(p) : p;
}
}  // namespace

void FlythroughCameraController::describe(eng::ClassBuilder<FlythroughCameraController>& c) {
  c.field("movePath", &FlythroughCameraController::movePath, "camera path points in the content's space")
      .unit("m");
  c.field("lookPath", &FlythroughCameraController::lookPath, "look-at path points in the content's space")
      .unit("m");
  c.field("lookTarget", &FlythroughCameraController::lookTarget, "object placed on the look path (optional)");
  c.field("percentage", &FlythroughCameraController::percentage, "position along the paths").range(0, 1);
  c.field("WaveManger", &FlythroughCameraController::WaveManger,
          "enemy wave object activated when the intro ends");
  c.field("FlayingCamera", &FlythroughCameraController::FlayingCamera,
          "fly-over rig destroyed at the end (this object when empty)");
  c.field("playerCamera", &FlythroughCameraController::playerCamera, "the player's camera (found at start)");
  c.field("staytimeflycamera", &FlythroughCameraController::staytimeflycamera, "hold before the flight")
      .unit("s");
  c.field("cameraFarplan", &FlythroughCameraController::cameraFarplan,
          "player camera far clipping distance after the intro")
      .unit("m");
  c.field("playerCameraFarDuringFlight", &FlythroughCameraController::playerCameraFarDuringFlight,
          "player camera far clipping distance during the intro (it shows almost nothing)")
      .unit("m");
  c.field("flightSeconds", &FlythroughCameraController::flightSeconds,
          "length of the flight from the first path point to the last")
      .unit("s");
  c.field("endHoldSeconds", &FlythroughCameraController::endHoldSeconds,
          "hold on the last point before the view is handed over")
      .unit("s");
  // These names are the strings that invoke and the tween use below, so a renamed method must be
  // changed in both places.
  c.op("StartFlight", &FlythroughCameraController::StartFlight);
  c.op("SlidePercentage", &FlythroughCameraController::SlidePercentage);
  c.op("delay", &FlythroughCameraController::delay);
}

void FlythroughCameraController::start() {
  // After an early skip, starting the intro would hide the controls again and shorten the player's
  // view.
  if (handedOver_) return;
  if (eng::Object* m = eng::World::instance().find(kMenuMain)) m->setActive(false);
  eng::TouchInput::setCanvasVisible(false);
  if (eng::Object* cam = eng::World::instance().find(kPlayerCamera))
    if (auto* c = cam->getComponent<eng::Camera>()) playerCamera = c;
  // Shortened only for the intro; delay sets the far distance again from cameraFarplan.
  if (playerCamera) playerCamera->farClip = playerCameraFarDuringFlight;
  // The fly-over sees the level, never the player's weapon model: that model hangs in front of the
  // player's eyes for the weapon camera, and the flight ends just behind them.
  if (auto* own = getComponent<eng::Camera>())
    own->cullingMask = static_cast<int>(static_cast<uint32_t>(own->cullingMask) &
                                        ~(layers::bit(layers::Weapon) | layers::bit(layers::Scope)));
  // Puts the camera at the starting percentage at once, so the hold already shows the path's first
  // view.
  placeCamera();
  eng::RunReport::set("intro.state", std::string("flyover"));
  invoke("StartFlight", staytimeflycamera);
}

void FlythroughCameraController::StartFlight() {
  if (handedOver_) return;
  // The callback keeps a checked reference instead of a bare this, because the component may be
  // gone when it runs.
  eng::Ref<FlythroughCameraController> self(this);
  // Starts from the current percentage, so a value set beforehand shortens the distance flown but
  // not the time: from 0.5, half the path still takes flightSeconds.
  eng::Tween::value(gameObject(), percentage, 1.0f, flightSeconds, eng::Ease::InOutCubic, "SlidePercentage",
                    eng::TweenCallback([self](float) {
                      if (!self) return;
                      // On its last point: the fly-over's closing view, held until the hand-over.
                      eng::RunReport::set("events.flyover_end", static_cast<double>(eng::Time::timeSinceLevelLoad()));
                      self->invoke("delay", self->endHoldSeconds);
                    }));
}

void FlythroughCameraController::SlidePercentage(float p) {
  // Only stores the value; the next onGUI moves the camera.
  percentage = p;
}

eng::Vec3 FlythroughCameraController::cameraPoint() const {
  return toWorld(transform(), eng::Tween::pointOnPath(movePath, percentage));
}

eng::Vec3 FlythroughCameraController::lookPoint() const {
  return toWorld(transform(), eng::Tween::pointOnPath(lookPath, percentage));
}

void FlythroughCameraController::placeCamera() {
  // Each path is optional: without a move path nothing is placed, and without a look path the
  // camera moves but keeps its rotation.
  if (movePath.empty()) return;
  eng::Vec3 at = cameraPoint();
  transform().setPosition(at);
  if (lookPath.empty()) return;
  eng::Vec3 look = lookPoint();
  if (lookTarget) lookTarget->transform().setPosition(look);
  // Two points less than 0.1 mm apart give no usable direction, so the last rotation stays.
  if (glm::distance(look, at) > 1e-4f) transform().lookAt(look, eng::math::kUp);
}

void FlythroughCameraController::onGUI() {
  if (!handedOver_) placeCamera();
}

void FlythroughCameraController::delay() {
  if (handedOver_) return;
  // Set before the work below, so that a second request returns at the check above.
  handedOver_ = true;
  // Drops a StartFlight or delay still waiting when the intro is skipped.
  cancelInvoke();
  eng::World& w = eng::World::instance();
  if (eng::Object* bg = w.find(kBackground, true)) bg->setActive(true);
  if (!playerCamera)  // the flight never started (skipped before it was shown)
    if (eng::Object* cam = w.find(kPlayerCamera))
      if (auto* c = cam->getComponent<eng::Camera>()) playerCamera = c;
  if (playerCamera) playerCamera->farClip = static_cast<float>(cameraFarplan);
  if (WaveManger) WaveManger->setActive(true);
  // Without a separate rig this component's own object is destroyed, so the lines after the
  // destroy use no members.
  eng::Object* rig = FlayingCamera ? FlayingCamera.get() : &gameObject();
  // After a skip in mid-flight the tween would otherwise still be driving percentage.
  eng::Tween::stop(gameObject());
  w.destroy(rig);
  // The mission's level set-up shows the play interface when the flight hands over.
  if (eng::Object* gp = w.find(kManager)) gp->sendMessage("SetEnvironment");
  eng::TouchInput::setCanvasVisible(true);
  eng::RunReport::set("intro.state", std::string("play"));
  eng::RunReport::set("events.intro_end", static_cast<double>(eng::Time::timeSinceLevelLoad()));
}
