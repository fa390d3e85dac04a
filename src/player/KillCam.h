#pragma once
// The kill camera. During play it samples, at a fixed rate of game time, the world poses of the
// visible parts of the characters near the player (a bounded number of parts) and the player's
// own pose, and notes the player's shots and the blows the player takes, into fixed-size rings
// of the last seconds. After the player's death Watch() replays that record on real time (the
// game stands still at game over): stand-ins copied from the recorded parts take the recorded
// poses, shots and blows are drawn as thin beams, and a camera of its own orbits the death spot. The
// real parts, the screen pictures and the other canvases (the HUD, the game-over panel) hidden
// meanwhile are put back as they were when the playback ends (End(), the back key on its button, or the record's end).
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "player/KillCamRing.h"

namespace eng {
class Canvas;
class MeshRenderer;
class ScreenOverlay;
}  // namespace eng

class KillCam : public eng::Component {
  TORVANE_COMPONENT(KillCam, eng::Component)

 public:
  // ---- recording ----
  float sampleRate = 20;
  float recordSeconds = 8;
  int maxObjects = 192;
  float recordRadius = 30;
  std::vector<int> recordLayers;
  int maxEvents = 256;
  std::string playerName = "FPS Player";
  // ---- playback ----
  float orbitRadius = 6;
  float orbitHeight = 3;
  float orbitDegreesPerSecond = 30;
  float lookHeight = 0;
  float shotSeconds = 0.25f;
  float blowSeconds = 0.6f;
  float shotWidth = 0.03f;
  float blowWidth = 0.08f;
  float endHoldSeconds = 1;
  float cameraDepth = 50;
  eng::Color shotColor{1, 0.85f, 0.3f, 1};
  eng::Color blowColor{1, 0.1f, 0.1f, 1};
  eng::Color playerColor{0.2f, 0.55f, 1, 1};
  eng::Vec3 playerSize{0.6f, 0.9f, 0.6f};
  eng::Ref<eng::Object> playbackBar;

  static void describe(eng::ClassBuilder<KillCam>& c);
  void awake() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;

  // Hooks from the player's code: a shot from a point to where it hit (or its range's end), a
  // blow taken at `at` (from `attacker`, or from no one known), the death spot.
  static void noteShot(const eng::Vec3& from, const eng::Vec3& to);
  static void noteBlow(const eng::Vec3& at, const eng::Transform* attacker, bool killing);
  static void noteDeath(const eng::Vec3& at);

  void Watch();
  void End();
  bool playing() const { return playing_; }

  // ---- record layout (public for the report and tests) ----
  struct PartPose {
    uint16_t track = 0;
    eng::Vec3 position{0};
    eng::Quat rotation{1, 0, 0, 0};
  };
  struct Sample {
    double time = 0;  // game seconds
    eng::Vec3 playerPosition{0};
    eng::Quat playerRotation{1, 0, 0, 0};
  };
  enum class EventKind : uint8_t { Shot, Blow, KillingBlow };
  struct Event {
    double time = 0;
    EventKind kind = EventKind::Shot;
    eng::Vec3 from{0}, to{0};
  };
  size_t bufferBytes() const;
  size_t samples() const { return frames_.size(); }
  double recordedSeconds() const;
  size_t events() const { return events_.size(); }

 private:
  // What a stand-in needs to look like the part it replays, copied when the part is first seen.
  struct Track {
    eng::Ref<eng::MeshRenderer> source;
    eng::HandleId id;
    eng::PrimitiveMesh mesh = eng::PrimitiveMesh::Box;
    std::vector<eng::Vec3> vertices;
    std::vector<int> indices;
    eng::Material material;
    eng::Vec3 scale{1};
    uint64_t lastSample = 0;  // serial of the last sample that holds it
    bool used = false;
  };
  struct Candidate {
    eng::MeshRenderer* renderer;
    float distance2;
  };

  static KillCam* current();
  void sample();
  void collectCandidates(const eng::Vec3& centre);
  // The object on one of `layers` (a mask) that a part belongs to (the part itself or one above it).
  static const eng::Object* recordedCharacter(const eng::Object& part, uint32_t layers);
  void collectFreeTracks();
  int trackFor(eng::MeshRenderer& r);
  void noteEvent(EventKind kind, const eng::Vec3& from, const eng::Vec3& to);
  eng::Vec3 nearestPart(const eng::Vec3& at) const;
  void reportRecord() const;

  void hideScene();
  void buildStandIns();
  void showAt(double t);
  void showEvents(double t);
  eng::Object* makeBeam(const Event& e);
  void placeCamera(float elapsed);
  void restoreScene();

  static inline eng::Ref<KillCam> current_;
  KillCamFrameRing<Sample, PartPose> frames_;
  KillCamRing<Event> events_;
  std::vector<Track> tracks_;
  std::unordered_map<uint64_t, int> trackOf_;  // handle of a renderer -> its track
  std::vector<int> freeTracks_;  // tracks free for this sample, lowest index last
  std::vector<Candidate> candidates_;
  std::vector<PartPose> scratch_;
  uint64_t sampleSerial_ = 0;
  double nextSampleAt_ = 0;
  bool dead_ = false;
  eng::Vec3 deathSpot_{0};

  // playback state
  bool playing_ = false;
  double playTime_ = 0;      // position in the record, game seconds
  float elapsed_ = 0;        // real seconds since Watch
  float heldAtEnd_ = 0;
  int shotsShown_ = 0, blowsShown_ = 0;
  size_t firstEvent_ = 0;      // the first event of the playback
  size_t lastEventShown_ = 0;  // events before this one have been reached
  std::vector<eng::Ref<eng::Object>> beams_;  // a beam per event from firstEvent_ (none when too short)
  eng::Ref<eng::Object> camera_;
  eng::Ref<eng::Object> playerStandIn_;
  std::vector<eng::Ref<eng::Object>> standIns_;  // by track
  std::vector<eng::Ref<eng::MeshRenderer>> hiddenRenderers_;
  std::vector<eng::Ref<eng::ScreenOverlay>> hiddenOverlays_;
  std::vector<eng::Ref<eng::Canvas>> hiddenCanvases_;
};
