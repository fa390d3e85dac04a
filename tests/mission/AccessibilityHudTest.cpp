// The accessibility options in a mission: HUD scale, the colour-blind palette, captions with their
// direction markers, and the camera shake and pain flash switches.
#include "MissionSceneFixture.h"
#include "mission/AccessibilityHud.h"
#include "platform/host/MiniMapView.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "player/CameraControl.h"
#include "player/PainFade.h"
#include "profile/AccessOptions.h"
#include "world/ExplosiveObject.h"

namespace missiontest {
namespace {

eng::Color imageColor(eng::Object* o) {
  return o->getComponent<eng::UIImage>()->color;
}

// The viewer stands at (10, 0, 10) looking along +z, and height is ignored. The larger of the
// forward and sideways offsets picks the marker: (13, 0, 20) is 10 ahead and 3 to the right, so
// "^", while (20, 0, 11) is 10 to the right and 1 ahead, so ">".
TEST(CaptionMarker, PointsAtTheSourceFromTheViewersHeading) {
  const eng::Vec3 at{10, 0, 10}, fw{0, 0, 1}, right{1, 0, 0};
  const struct {
    eng::Vec3 source;
    const char* marker;
  } cases[] = {
      {{10, 5, 20}, "^"},   {{13, 0, 20}, "^"},  {{20, 0, 11}, ">"}, {{0, 0, 9}, "<"},
      {{10, 0, 0}, "v"},    {{12, 0, 1}, "v"},   {{10, 3, 10}, "^"},  // straight overhead: ahead
  };
  for (const auto& c : cases)
    EXPECT_STREQ(AccessibilityHud::marker(at, fw, right, c.source), c.marker)
        << c.source.x << "," << c.source.z;
}

// The options are set between two loads, so the second scene must pick them up at its start.
TEST_F(MissionScene, HudScaleAndPaletteFollowTheOptions) {
  load();
  auto* hud = find("/HUD")->getComponent<eng::Canvas>();
  EXPECT_FLOAT_EQ(hud->scale, 1);
  const eng::Color standard = imageColor(find("/HUD/powerbar/bar_simple"));
  EXPECT_EQ(reported("hud.palette"), "standard");

  AccessOptions::setHudScale(1.3f);
  AccessOptions::setFlag(AccessOptions::ColourBlind, true);
  load();
  // Looked up again because the first canvas belonged to the scene that was replaced.
  hud = find("/HUD")->getComponent<eng::Canvas>();
  EXPECT_FLOAT_EQ(hud->scale, 1.3f);
  // At 1280 by 720 the screen size adds no factor of its own, which leaves exactly the chosen
  // scale.
  EXPECT_FLOAT_EQ(hud->scaleFor({1280, 720}), 1.3f) << "everything on the HUD drawn 1.3 times as large";
  auto* access = find("/HUD")->getComponent<AccessibilityHud>();
  EXPECT_EQ(imageColor(find("/HUD/powerbar/bar_simple")), access->safeHealthy);
  // Makes sure that the palette really differs, since the check before it would also pass if both
  // colours were the same.
  EXPECT_NE(access->safeHealthy, standard);
  EXPECT_EQ(imageColor(find("/HUD/powerbar/bar_glow")), access->safeLow);
  EXPECT_EQ(access->safeIcons.size(), 10u) << "a colour for every mini-map icon";
  EXPECT_EQ(reported("hud.palette"), "colour-blind");
  AccessOptions::setHudScale(1);
  AccessOptions::setFlag(AccessOptions::ColourBlind, false);
}

// Captions are placed around the camera's actual position and heading, so the expected markers do
// not depend on where the mission starts.
TEST_F(MissionScene, CaptionsShowWithTheirMarkerOnlyWhenChosenAndExpire) {
  load();
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  const eng::Vec3 at = cam->transform().position(), back = -cam->transform().forward();
  auto* access = find("/HUD")->getComponent<AccessibilityHud>();
  AccessibilityHud::caption("Zombie behind you", at + back * 5.0f);
  EXPECT_EQ(label("/HUD/Captions"), "") << "captions are off by default";

  AccessOptions::setFlag(AccessOptions::Captions, true);
  AccessibilityHud::caption("Zombie behind you", at + back * 5.0f);
  AccessibilityHud::caption("Zombie behind you", at + back * 4.0f);  // renewed, not doubled
  AccessibilityHud::caption("Beeping", at + cam->transform().right() * 8.0f);
  // Lines stand in the order they were first raised, each with its marker and two spaces. The
  // repeated text keeps its single line.
  EXPECT_EQ(label("/HUD/Captions"), "v  Zombie behind you\n>  Beeping");
  for (int i = 0; i < 5; ++i) AccessibilityHud::caption("Line " + std::to_string(i), at);
  const std::string shown = access->shownText();
  // Line breaks stand only between captions, so a full list of maxCaptions lines holds one fewer.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), access->maxCaptions - 1) << "the oldest go first";
  EXPECT_TRUE(shown.ends_with("Line 4")) << shown;
  // Just past the display time, when even the newest line must have gone.
  run(access->captionSeconds + 0.1f);
  EXPECT_EQ(label("/HUD/Captions"), "");

  // A threat is captioned only when close and behind the view.
  const eng::Vec3 fw = cam->transform().forward();
  // The last argument is the greatest distance. The first threat is near but in front, and the
  // second is behind but 20 away, beyond the 8 allowed. Only the third, 3 behind, meets both
  // conditions.
  AccessibilityHud::threatBehind("Zombie behind you", at + fw * 3.0f, 8);
  AccessibilityHud::threatBehind("Zombie behind you", at - fw * 20.0f, 8);
  EXPECT_EQ(label("/HUD/Captions"), "");
  AccessibilityHud::threatBehind("Zombie behind you", at - fw * 3.0f, 8);
  EXPECT_EQ(label("/HUD/Captions"), "v  Zombie behind you");
  AccessOptions::setFlag(AccessOptions::Captions, false);
}

// The same blast and hits are run with both options on and then off. The first pass proves that
// they do have a visible effect, without which the second would show nothing.
TEST_F(MissionScene, NoShakeAndNoPainFlashLeaveTheViewAlone) {
  installPlayModules();
  for (bool on : {true, false}) {
    AccessOptions::setFlag(AccessOptions::CameraShake, on);
    AccessOptions::setFlag(AccessOptions::PainFlash, on);
    // A new scene for each pass, so flashes and camera movement from the first do not count in the
    // second.
    load();
    run(0.5f);
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    const eng::Quat before = cam->transform().rotation();
    ExplosiveObject::shakeView(cam->transform().position() + eng::Vec3(0, 0, 2));
    frame();
    frame();
    // The inverse of the old rotation times the new one is the turn between them. Its angle in
    // degrees is near 0 when the view has not moved.
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * cam->transform().rotation()));
    if (on)
      EXPECT_GT(turned, 1.0f) << "a blast close by knocks the view";
    else
      EXPECT_LT(turned, 1e-3f) << "no camera shake";

    auto& body = player().CameraControlComponent->transform();
    const eng::Quat bodyBefore = body.localRotation();
    for (int i = 0; i < 3; ++i) player().ApplyDamageAmount(10);
    // Compared right after the hits with no frame in between, because the jolt is applied by the
    // damage call itself.
    const bool jolted = body.localRotation() != bodyBefore;
    EXPECT_EQ(jolted, on) << "the pain jolt follows camera shake";
    // Each flash is a PainFade in the world, so counting them shows whether one was created.
    const size_t flashes = eng::World::instance().findObjectsOfType<PainFade>().size();
    if (on)
      EXPECT_GT(flashes, 0u) << "hurt: the pain flash";
    else
      EXPECT_EQ(flashes, 0u) << "no pain flash";
  }
  // Both switches go back on, as the loop ends with them off.
  AccessOptions::setFlag(AccessOptions::CameraShake, true);
  AccessOptions::setFlag(AccessOptions::PainFlash, true);
}

}  // namespace
}  // namespace missiontest
