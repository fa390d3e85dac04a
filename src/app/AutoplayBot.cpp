#include "app/AutoplayBot.h"

#include "app/BotCampaign.h"
#include "app/BotHazards.h"
#include "app/BotMenu.h"
#include "app/BotObjectives.h"
#include "app/BotReload.h"
#include "app/BotRetreat.h"
#include "app/BotSight.h"
#include "app/BotWeapons.h"
#include "objectives/Target.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "app/BotCombat.h"
#include "platform/core/ComponentClass.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/TouchInput.h"
#include "player/FPSRigidBodyWalker.h"
#include "profile/PlayerPref.h"

namespace torvane {
namespace {

std::string g_status = "idle";

void setStatus(const char* s) {
  if (g_status == s) return;
  g_status = s;
  eng::RunReport::set("bot.status", g_status);
}

// The bot's own generator, so that its choices never shift the game's random sequence.
class BotRandom {
 public:
  explicit BotRandom(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  float value() {  // 0..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return static_cast<float>(s_ >> 40) / static_cast<float>(1ull << 24);
  }
  float range(float a, float b) { return a + (b - a) * value(); }

 private:
  uint64_t s_;
};

// Components whose object counts as an enemy while its body collider is on (a dead character
// switches its capsule off before it is removed).
const char* const kEnemyClasses[] = {"AI_For_Zombie", "CharacterDamage"};

constexpr float kZombiesNear = 10.0f;  // metres: zombies within this count toward a crowd
constexpr float kRaisedAims[] = {0.35f, 0.6f};  // metres above the usual aim: chest, head
constexpr float kKeepTarget = 1.5f;  // metres nearer another enemy must be to take the aim off the last
constexpr float kFightStick = 0.9f;  // stick push in a fight: short of the sprint's full push

float yawOf(const eng::Vec3& d) { return std::atan2(d.x, d.z) * eng::math::kRad2Deg; }
float pitchOf(const eng::Vec3& d) {
  float h = std::sqrt(d.x * d.x + d.z * d.z);
  return -std::atan2(d.y, h) * eng::math::kRad2Deg;  // looking down is a positive pitch
}

class AutoplayBotModule final : public eng::Module {
 public:
  AutoplayBotModule(uint64_t seed, BotTuning t) : rng_(seed), t_(t) {}
  const char* name() const override { return "AutoplayBot"; }

  void sceneLoaded(int) override {
    BotSight::forget();
    // A new scene, a new try: nothing held of the last one (handles and times are the old scene's).
    lastProgressTime_ = 0;
    lastKills_ = -1;
    lastMoveTime_ = eng::Time::time();
    unstickUntil_ = nextErrorAt_ = nextSwitchAt_ = 0;
    reload_.forget();
    weapons_.forget();
    bestDistance_ = 1e30f;
    passedOver_.clear();
    skipped_.clear();
    gaveUp_ = false;
    objectives_ = {};
    if (uint64_t seed = campaignTrySeed()) rng_ = BotRandom(seed);
    setStatus("idle");
  }

  void beginFrame() override {
    using eng::TouchInput;
    // The menu part first: in a campaign it leaves a try the bot gave up on.
    if (botMenuFrame()) return release();
    if (gaveUp_) return;
    eng::Object* player = held(player_, "FPS Player");
    scanScene(player ? player->transform().position() : eng::Vec3(0));
    if (clickSkipButton()) return;

    eng::Object* cam = held(camera_, "Main Camera");
    if (!player || !cam || eng::Time::timeScale() == 0) {
      release();
      return;
    }
    setStatus("playing");
    const float now = eng::Time::time();
    const eng::Vec3 pos = player->transform().position();
    const eng::Vec3 eye = cam->transform().position();
    const eng::Vec3 fwd = cam->transform().forward();

    // The kill counter reads "10/10": the job is done unless objectives remain.
    const bool targetMet = PlayerPref::TotalEnemy > 0 && PlayerPref::KillEnemy >= PlayerPref::TotalEnemy;
    eng::Object* enemy = targetMet ? nullptr : botPickTarget(pos, nearest_, player);
    const float enemyDist = enemy ? glm::length(enemy->transform().position() - pos) : 1e30f;
    const BotGoal goal = objectives_.choose(pos, enemy, enemyDist, now);
    eng::Object* target = goal ? goal.object : enemy;
    if (!target) {
      release();
      setStatus("idle");
      return;
    }
    trackProgress(pos, target, now);
    if (gaveUp_) return;

    eng::Vec3 aimPoint =
        goal ? goal.aimPoint
             : target->transform().position() + eng::Vec3(0, botAimHeight(*target, aimHeight(*target)), 0);
    eng::Vec3 toTarget = aimPoint - eye;
    float dist = glm::length(toTarget);
    // A shotgun's pellets spread: with one it walks up close to a zombie before it shoots.
    const bool closeIn = BotWeapons::pelletsInHand() && target->getComponent("AI_For_Zombie");
    const float range = closeIn ? t_.shotgunRange : t_.engageRange;
    bool visible = dist < range && lineOfSight(eye, aimPoint, *target);
    // An enemy behind low cover shows only its upper body: the aim goes up to what is in sight.
    if (!visible && !goal && dist < range)
      for (float up : kRaisedAims)
        if (lineOfSight(eye, aimPoint + eng::Vec3(0, up, 0), *target)) {
          aimPoint += eng::Vec3(0, up, 0);
          toTarget = aimPoint - eye;
          dist = glm::length(toTarget);
          visible = true;
          break;
        }
    eng::Vec3 flat = target->transform().position() - pos;
    flat.y = 0;
    const bool closeEnough = !goal || glm::length(flat) <= goal.standDistance;

    // Where to look: at the enemy when it can be hit, else along the path.
    eng::Vec3 lookDir = toTarget;
    eng::Vec3 moveGoal = target->transform().position();
    // In sight it stands and shoots, backing off from one that comes too close; out of sight it
    // walks toward it along the navmesh. An errand is walked up to its standing distance first.
    bool move = !visible || !closeEnough;
    bool backOff = !goal && visible && dist < t_.backOffDistance;
    if (move) {
      // An errand in sight is still walked to along the navmesh: a low wall or a fence does not
      // hide it, but it is in the way.
      eng::NavMeshPath path = eng::NavMesh::calculatePath(pos, moveGoal);
      if (path.corners.size() >= 2 && (!visible || goal)) {
        eng::Vec3 next = path.corners[1];
        if (glm::length(next - pos) < 0.6f && path.corners.size() >= 3) next = path.corners[2];
        eng::Vec3 along = next - pos;
        along.y = 0;
        // A pick-up on a table ends the path at the bot's feet: the last step is straight at it.
        if (!visible || glm::length(along) > 0.3f) lookDir = along;
      }
    }
    // Bombers, mines, gas and pits; a barrel by a group of zombies is a better target.
    BotPlan plan{pos, eye, aimPoint, visible, lookDir, move, backOff};
    plan.strafe = unstickUntil_ > now ? unstickDir_ : 0.0f;
    plan.right = cam->transform().right();
    avoidHazards(plan);
    visible = plan.visible;
    lookDir = plan.lookDir;
    move = plan.move;
    backOff = plan.backOff;
    if (now >= nextErrorAt_) {
      // A fresh aim error, as a player re-aims after each burst or flick.
      const float spread = botAimSpread(*target, dist, t_.aimErrorDegrees, 0.5f);
      errYaw_ = rng_.range(-spread, spread);
      errPitch_ = rng_.range(-spread, spread) * 0.6f;
      nextErrorAt_ = now + rng_.range(0.4f, 0.9f);
    }
    const bool steady = goal.kind == BotGoal::Kind::Defuse || goal.kind == BotGoal::Kind::Collect;
    const float wantYaw = yawOf(lookDir) + (visible && !steady ? errYaw_ : 0);
    // Aimed low by the gun's kick, which lifts the view before the bullet flies.
    const float kick = visible && !steady ? weapons_.kickDegrees() : 0.0f;
    const float wantPitch = visible ? pitchOf(lookDir) + (steady ? 0 : errPitch_) + kick : 0.0f;
    const float yawErr = eng::math::deltaAngle(yawOf(fwd), wantYaw);
    const float pitchErr = wantPitch - pitchOf(fwd);
    weapons_.watchKick(pitchErr);
    look(yawErr, pitchErr);

    // Walk forward once roughly facing the way; strafe a little when stuck.
    float forward = move && std::fabs(yawErr) < 50 ? 1.0f : (backOff ? -1.0f : 0.0f);
    float strafe = plan.strafe;
    if (BotMove m = botCombatMove(*target, dist, visible, *player, now); m.override) {
      const eng::Vec3 step = fwd * m.forward + plan.right * (m.strafe != 0 ? m.strafe : strafe);
      if (!stepIntoDanger(pos, step)) {
        forward = m.forward;
        strafe = m.strafe != 0 ? m.strafe : strafe;
      }
    }
    // Zombies closing in on a bot that stands and shoots: it gives ground the way there is room.
    if (!move && !plan.holdFire)
      if (BotStep r = botRetreat(pos, fwd, plan.right); r.on) {
        forward = r.forward;
        strafe = r.strafe;
      }
    TouchInput::injectAxis("Joystick Move Y", forward);
    TouchInput::injectAxis("Joystick Move X", strafe);
    if (unstickUntil_ > now && rng_.value() < 0.05f) TouchInput::tap("Jump");

    // Shoot, reload, switch.
    const float cone = botAimSpread(*target, dist, t_.fireCone, 1.0f);
    const bool aimed = visible && std::fabs(yawErr) < cone && std::fabs(pitchErr) < cone;
    const bool shoot = aimed && (!goal || goal.fire) && BotObjectives::clearOfHostages(eye, aimPoint);
    // A full push of the stick sprints (a quick one latches it), and a sprinting gun is lowered
    // between the trigger's pulses: in a fight the stick stays short of a sprint, and a latched
    // sprint is let go with one more full push. A reload is not sprinted away from either.
    const BotReloadStep reload = reload_.frame(now, visible);
    if (visible || reload.holdSprint) {
      const float push = std::sqrt(forward * forward + strafe * strafe);
      const float scale = push > kFightStick ? kFightStick / push : 1.0f;
      TouchInput::injectAxis("Joystick Move Y", forward * scale);
      TouchInput::injectAxis("Joystick Move X", strafe * scale);
    }
    auto* walker = player->getComponent<FPSRigidBodyWalker>();
    if (shoot && walker && walker->sprintActive && !sprintPushed_) {
      TouchInput::injectAxis("Joystick Move Y", -1.0f);
      TouchInput::injectAxis("Joystick Move X", 0.0f);
      sprintPushed_ = true;
    } else {
      sprintPushed_ = false;
    }
    // The gun for the fight: pellets for zombies at hand, the sniper for soldiers and the far ones.
    const bool changing = weapons_.frame(now, {goal ? nullptr : target, dist, zombiesNear_});
    const int mag = PlayerPref::BulletLeft, reserve = PlayerPref::Ammo;
    if (mag == 0 && reserve > 0) {
      fire(false);
    } else if ((mag == 0 && reserve == 0) || BotObjectives::meleeInHand()) {
      // Dry, or down to the knife: the next weapon, unless a dry gun is on its way to a box of rounds.
      const bool fetching = goal.kind == BotGoal::Kind::Collect && !BotObjectives::meleeInHand();
      if (!fetching && !changing && now >= nextSwitchAt_) {
        TouchInput::tap("Select Next Weapon");
        nextSwitchAt_ = now + 1.5f;
      }
      fire(false);
    } else {
      fire(shoot && !plan.holdFire);
    }
  }

 private:
  // The clickable buttons and the nearest living enemy, from what the bot sees this frame: one it
  // has passed over (it could not get at it) only while no other is left.
  void scanScene(const eng::Vec3& from) {
    buttons_ = BotSight::all<eng::UIButton>();
    nearest_ = nullptr;
    zombiesNear_ = 0;
    eng::Object* nearestPassed = nullptr;
    const float now = eng::Time::time();
    float bestD = 1e30f, bestPassedD = 1e30f;
    if (!enemyClasses_[0] && !enemyClasses_[1])
      for (size_t i = 0; i < std::size(kEnemyClasses); ++i) enemyClasses_[i] = eng::ComponentClass::find(kEnemyClasses[i]);
    for (const eng::ComponentClass* cls : enemyClasses_) {
      if (!cls) continue;
      for (eng::Component* c : BotSight::ofClass(*cls)) {
        eng::Object* o = &c->gameObject();
        if (!o->activeInHierarchy() || !alive(*o) || botIgnores(*o)) continue;
        const float d = glm::length(o->transform().position() - from);
        if (cls == enemyClasses_[0] && d < kZombiesNear) ++zombiesNear_;
        const bool passed = passedOver(*o, now);
        float& best = passed ? bestPassedD : bestD;
        if (d < best) {
          best = d;
          (passed ? nearestPassed : nearest_) = o;
        }
      }
    }
    if (!nearest_) nearest_ = nearestPassed;
    // Shots are spent on one enemy till it falls: the last one is kept unless another is clearly nearer.
    eng::Object* kept = lastNearest_.get();
    if (kept && nearest_ && kept != nearest_ && kept->activeInHierarchy() && alive(*kept) && !passedOver(*kept, now) &&
        glm::length(kept->transform().position() - from) < (nearest_ == nearestPassed ? bestPassedD : bestD) + kKeepTarget)
      nearest_ = kept;
    lastNearest_ = nearest_;
  }

  bool clickSkipButton() {
    // The intro's skip button: any active, clickable button named "Skip…", or inside a group so named.
    auto namedSkip = [](const eng::Object* o) {
      for (int up = 0; o && up < 3; ++up, o = o->parent())
        if (o->name().find("Skip") != std::string::npos || o->name().find("skip") != std::string::npos) return true;
      return false;
    };
    for (eng::UIButton* b : buttons_) {
      eng::Object& o = b->gameObject();
      if (!o.activeInHierarchy() || !b->isActiveAndEnabled() || !namedSkip(&o)) continue;
      if (std::find(skipped_.begin(), skipped_.end(), o.handle().index) != skipped_.end()) continue;
      skipped_.push_back(o.handle().index);
      eng::UI::click(o);
      return true;
    }
    return false;
  }

  // The player and the camera, looked up by name only when the ones held are gone or inactive.
  eng::Object* held(eng::Ref<eng::Object>& ref, const char* name) {
    eng::Object* o = ref.get();
    if (!o || !o->activeInHierarchy() || o->name() != name) {
      o = eng::World::instance().find(name);
      ref = eng::Ref<eng::Object>(o);
    }
    return o;
  }

  static bool alive(const eng::Object& o) {
    // A soldier's colliders sit on its bones, so its damage state says whether it is dead.
    if (Target::isDead(&o)) return false;
    auto* col = o.getComponent<eng::Collider>();
    return !col || col->enabled();
  }

  static float aimHeight(const eng::Object& o) {
    // Chest height of a standing character whose origin is at its feet.
    auto* col = o.getComponent<eng::Collider>();
    if (!col) return 1.2f;
    eng::Collider::Bounds b = col->bounds();
    return (b.center.y + b.extents().y * 0.45f) - o.transform().position().y;
  }

  static bool lineOfSight(const eng::Vec3& eye, const eng::Vec3& point, const eng::Object& target) {
    eng::Vec3 d = point - eye;
    float len = glm::length(d);
    if (len < 0.01f) return true;
    auto hit = eng::Physics::raycast(eye, d / len, len + 0.5f, ~0u, eng::QueryTriggers::Ignore);
    if (!hit) return true;
    const eng::Object& struck = hit->collider->gameObject();
    return &struck == &target || struck.transform().isChildOf(target.transform()) ||
           target.transform().isChildOf(struck.transform());
  }

  void look(float yawErr, float pitchErr) {
    // Closed loop: the look axes' scale (sensitivity, zoom) is learned from how far the view moved.
    float yawStep = std::clamp(yawErr * t_.lookGain, -t_.maxLookPerFrame, t_.maxLookPerFrame);
    float pitchStep = std::clamp(pitchErr * t_.lookGain, -t_.maxLookPerFrame, t_.maxLookPerFrame);
    eng::TouchInput::injectAxis("Mouse X", yawStep / degreesPerUnit_);
    eng::TouchInput::injectAxis("Mouse Y", -pitchStep / degreesPerUnit_);
  }

  void fire(bool on) {
    // Pulses the trigger so that semi-automatic weapons fire too.
    if (on) {
      firing_ = !firing_ || automaticHold_ > 0;
      eng::TouchInput::inject("Fire", firing_);
      automaticHold_ = firing_ ? automaticHold_ : 0;
    } else if (firing_) {
      firing_ = false;
      eng::TouchInput::inject("Fire", false);
    }
  }

  void release() {
    eng::TouchInput::injectAxis("Joystick Move X", 0);
    eng::TouchInput::injectAxis("Joystick Move Y", 0);
    eng::TouchInput::injectAxis("Mouse X", 0);
    eng::TouchInput::injectAxis("Mouse Y", 0);
    fire(false);
  }

  void trackProgress(const eng::Vec3& pos, eng::Object* target, float now) {
    int kills = PlayerPref::KillEnemy;
    float d = glm::length(target->transform().position() - pos);
    if (lastKills_ < 0 || kills != lastKills_ || d < bestDistance_ - 1.0f) {
      lastKills_ = kills;
      bestDistance_ = d;
      lastProgressTime_ = now;
    }
    if (glm::length(pos - lastPos_) > 1.0f) {
      lastPos_ = pos;
      lastMoveTime_ = now;
    }
    if (now - lastMoveTime_ > t_.stuckSeconds && unstickUntil_ < now) {
      unstickUntil_ = now + 1.5f;
      unstickDir_ = rng_.value() < 0.5f ? -1.0f : 1.0f;
      lastMoveTime_ = now;
    }
    // An enemy it cannot get at (behind props, off the navmesh) is passed over for a while, so
    // that the others are dealt with first.
    if (now - lastProgressTime_ > t_.passOverSeconds && !passedOver(*target, now)) {
      passedOver_[target->handle().index] = now + t_.passOverFor;
      bestDistance_ = 1e30f;
    }
    if (now - lastProgressTime_ > t_.giveUpSeconds) {
      gaveUp_ = true;
      setStatus("stuck");
      release();
      eng::Log::warning("autoplay: stuck near (" + std::to_string(pos.x) + ", " + std::to_string(pos.y) + ", " +
                        std::to_string(pos.z) + ") for " + std::to_string(static_cast<int>(t_.giveUpSeconds)) +
                        " s without progress, its target at (" + std::to_string(target->transform().position().x) +
                        ", " + std::to_string(target->transform().position().z) + "); giving up");
      // A campaign leaves the try and plays the next; a single mission ends here.
      if (!campaignRun()) eng::World::instance().quit();
    }
  }

  bool passedOver(const eng::Object& o, float now) const {
    auto it = passedOver_.find(o.handle().index);
    return it != passedOver_.end() && it->second > now;
  }

  BotRandom rng_;
  BotTuning t_;
  std::unordered_map<uint32_t, float> passedOver_;  // object handle index -> game time it is tried again
  BotObjectives objectives_;
  std::vector<uint32_t> skipped_;
  float errYaw_ = 0, errPitch_ = 0, nextErrorAt_ = 0;
  float degreesPerUnit_ = 1.0f;
  float nextSwitchAt_ = 0;
  BotReload reload_;
  BotWeapons weapons_;
  int zombiesNear_ = 0;  // living zombies within kZombiesNear of the player this frame
  bool firing_ = false;
  int automaticHold_ = 0;
  int lastKills_ = -1;
  float bestDistance_ = 1e30f, lastProgressTime_ = 0, lastMoveTime_ = 0, unstickUntil_ = 0, unstickDir_ = 0;
  eng::Vec3 lastPos_{0};
  bool gaveUp_ = false;
  bool sprintPushed_ = false;  // last frame pushed the stick fully to let a latched sprint go
  eng::Ref<eng::Object> player_, camera_;
  const eng::ComponentClass* enemyClasses_[std::size(kEnemyClasses)] = {};
  std::vector<eng::UIButton*> buttons_;
  eng::Object* nearest_ = nullptr;  // this frame's nearest living enemy
  eng::Ref<eng::Object> lastNearest_;
};

}  // namespace

void installAutoplayBot(eng::Engine& engine, uint64_t seed, BotTuning tuning) {
  g_status.clear();
  setStatus("idle");
  resetBotMenu();
  engine.addModule(std::make_unique<AutoplayBotModule>(seed, tuning), -59);
}

const std::string& botStatus() { return g_status; }

}  // namespace torvane
