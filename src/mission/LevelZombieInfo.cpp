#include "mission/LevelZombieInfo.h"

#include "mission/FlythroughCameraController.h"
#include "mission/GP_manager.h"
#include "mission/MissionRun.h"
#include "mission/PlayerAngle.h"
#include "mission/Skip.h"
#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/StateReset.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/ui/Canvas.h"
#include "profile/PlayerPref.h"

TORVANE_REGISTER_COMPONENT(LevelZombieInfo)

namespace {
// Names the content and the scene provide.
constexpr const char* kFlyingCamera = "FlyingCamera";
constexpr const char* kOtherObject = "otherobject";
constexpr const char* kFinalZombie = "FinalZombie";
constexpr const char* kPlayerPosition = "PlayerPosition";
constexpr const char* kPlayer = "FPS Player";
constexpr int kMenuSceneIndex = 0;  // the scene list's index 0
constexpr const char* kLookRig = "FPS Camera";
constexpr const char* kMouseLook = "SmoothMouseLook";

// Shows or hides the in-mission interface root. A canvas is hidden by switching its drawing off,
// not its object, so that the widgets below it keep running: a notice that slides in and out while
// the intro plays must not be left half-shown when the interface comes back.
void showInterface(const eng::Ref<eng::Object>& root, bool on) {
  if (!root) return;
  if (auto* canvas = root->getComponent<eng::Canvas>())
    canvas->setEnabled(on);
  else
    root->setActive(on);
}

eng::Object* findIn(eng::Object& root, std::string_view name) {
  if (root.name() == name) return &root;
  eng::Transform* t = root.transform().findDeep(name);
  return t ? &t->gameObject() : nullptr;
}

// Writes a float field of a component known only by its class table (the player's mouse look
// belongs to the player code and is reached by name, like the controller reaches its companions).
void setFloatField(eng::Component& c, std::string_view field, float value) {
  const eng::FieldDesc* f = c.componentClass().findField(field);
  if (f && f->type && f->type->kind == eng::Kind::Float) *static_cast<float*>(f->access(&c)) = value;
}
}  // namespace

void LevelZombieInfo::describe(eng::ClassBuilder<LevelZombieInfo>& c) {
  c.field("GOLevel", &LevelZombieInfo::GOLevel, "content template of each mission, index LevelNo - 1");
  c.field("missionInfo", &LevelZombieInfo::missionInfo,
          "special-objective settings of each mission, index LevelNo - 1");
  c.field("menu", &LevelZombieInfo::menu, "in-mission interface root, shown when the intro ends");
  c.field("skipButton", &LevelZombieInfo::skipButton,
          "the fly-over's skip button, hidden when the intro ends");
  c.op("startinfo", &LevelZombieInfo::startinfo);
  c.op("skipFlyCamera", &LevelZombieInfo::skipFlyCamera);
  c.op("SetEnvironment", &LevelZombieInfo::SetEnvironment);
  c.op("beginFlyover", &LevelZombieInfo::beginFlyover);
}

void LevelZombieInfo::awake() {
  levelno = PlayerPref::LevelNo;
  // The controller reads its settings when it starts, which is after every awake of the scene.
  if (auto* gp = getComponent<GP_manager>()) {
    int i = levelno - 1;
    if (i >= 0 && i < static_cast<int>(missionInfo.size())) {
      gp->GPMissionInfo = missionInfo[i];
    } else {
      gp->GPMissionInfo = GP_MissionInfo{};
      if (!missionInfo.empty())
        eng::Log::warning("LevelZombieInfo: no settings for mission content " + std::to_string(levelno) +
                          "; the mission has no special objectives");
    }
  }
  showInterface(menu, false);  // until the intro ends
  eng::RunReport::set("intro.state", std::string("briefing"));
  if (!PlayerPref::IsReplayGame) buildContent();
}

void LevelZombieInfo::start() {
  PlayerPref::Total_Enemy_Instantitale = 0;
  PlayerPref::isSkipCamera = false;
  is_last_zombie_instantiate = false;
}

void LevelZombieInfo::update() {
  // While the mission is played the crowd steers at full quality near the player and more cheaply
  // far away; once it has ended (and in the next scene) every zombie steers at full quality again.
  if (player_ && MissionRun::outcome() == "running")
    eng::NavMesh::setAvoidanceFocus(player_->transform().position());
  else
    eng::NavMesh::clearAvoidanceFocus();
  if (is_last_zombie_instantiate || !End_Zombie) return;
  if (PlayerPref::TotalEnemy <= PlayerPref::KillEnemy + 1) {
    End_Zombie->setActive(true);
    is_last_zombie_instantiate = true;
    eng::RunReport::set("events.final_zombie", static_cast<double>(eng::Time::timeSinceLevelLoad()));
  }
}

void LevelZombieInfo::buildContent() {
  if (built_) return;
  built_ = true;
  int i = levelno - 1;
  if (i < 0 || i >= static_cast<int>(GOLevel.size()) || !GOLevel[i]) {
    eng::Log::warning("LevelZombieInfo: no content template for mission content " + std::to_string(levelno) +
                      " (GOLevel has " + std::to_string(GOLevel.size()) + ")");
    return;
  }
  eng::Object* level = eng::World::instance().instantiate(GOLevel[i]);
  if (!level) {
    // Playing on in an empty level would never end: back to the menu, the errors above say why.
    eng::Log::error("LevelZombieInfo: mission content " + std::to_string(levelno) + " (" + GOLevel[i].path +
                    ") cannot be built; back to the menu");
    MissionRun::contentFailed();
    eng::World::instance().loadScene(kMenuSceneIndex);
    return;
  }
  ++buildCount_;
  ObLevel = level;
  FlyCamera = findIn(*level, kFlyingCamera);
  Otherobject = findIn(*level, kOtherObject);
  End_Zombie = findIn(*level, kFinalZombie);
  playerPosition = findIn(*level, kPlayerPosition);
  eng::RunReport::set("content.template", GOLevel[i].path);
  placePlayer();
  // The content's walkable geometry exists only now, so the navmesh is baked from it here (also
  // on replay, when the content is built after the scene has loaded).
  if (auto* nav = level->getComponentInChildren<eng::NavMeshSettings>(true)) {
    if (!eng::NavMesh::bake(*nav))
      eng::Log::warning("LevelZombieInfo: the navmesh of mission content " + std::to_string(levelno) +
                        " could not be baked");
  }
}

void LevelZombieInfo::placePlayer() {
  // Looked up among inactive objects too: on a fresh entry the content is built while the scene is
  // still being created, before the player's objects have come alive.
  eng::World& w = eng::World::instance();
  player_ = w.find(kPlayer, true);
  if (!playerPosition) {
    eng::Log::warning("LevelZombieInfo: mission content " + std::to_string(levelno) + " has no \"" +
                      kPlayerPosition + "\"");
    return;
  }
  const eng::Vec3 at = playerPosition->transform().position();
  if (player_) player_->transform().setPosition(at);
  auto* angle = playerPosition->getComponent<PlayerAngle>();
  const float yaw = angle ? angle->PlayerLookRation.y : playerPosition->transform().eulerAngles().y;
  eng::Object* rig = w.find(kLookRig, true);
  eng::Component* look = rig ? rig->getComponent(kMouseLook) : nullptr;
  playerRotation = look;
  if (look) {
    look->callOperation("setrotation", yaw);
    if (angle) {
      setFloatField(*look, "minimumX", angle->minimumX);
      setFloatField(*look, "maximumX", angle->maximumX);
    }
  } else if (rig) {
    // No mouse look on the rig (a stand-in player): face the rig itself.
    rig->transform().setRotation(eng::math::angleAxis(yaw, eng::math::kUp));
  }
}

void LevelZombieInfo::startinfo() {
  buildContent();
  beginFlyover();
}

void LevelZombieInfo::beginFlyover() {
  if (FlyCamera) FlyCamera->setActive(true);
  if (Otherobject) Otherobject->setActive(true);
  if (!FlyCamera) SetEnvironment();  // content without a fly-over: play starts now
}

void LevelZombieInfo::skipFlyCamera() {
  if (FlyCamera)
    if (auto* fly = FlyCamera->getComponent<FlythroughCameraController>()) fly->delay();
  if (Otherobject)
    if (auto* skip = Otherobject->getComponent<Skip>()) skip->SkipIntro();
  PlayerPref::isSkipCamera = true;
  SetEnvironment();  // also when the content has no fly-over
  eng::RunReport::set("events.intro_skipped", static_cast<double>(eng::Time::timeSinceLevelLoad()));
}

void LevelZombieInfo::SetEnvironment() {
  showInterface(menu, true);
  if (skipButton) skipButton->setActive(false);
  if (!introOver_) {
    introOver_ = true;
    eng::RunReport::set("intro.state", std::string("play"));
  }
}

namespace {
[[maybe_unused]] const bool kReset = eng::addStateReset([] { LevelZombieInfo::skipIntro = false; });
}  // namespace
