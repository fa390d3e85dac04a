#pragma once
// Keyframed clips as content: each track moves one property (local position, local rotation as
// euler degrees, or local scale) of the object at `path` below the animated object ("" = itself,
// "Arm/Hand" walks down). Events call an operation by name on the animated object when playback
// passes their time.
//   { "name": "Fire", "length": 0.3, "wrapMode": "once",
//     "tracks": [ { "path": "Slide", "property": "position",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.1, "value": [0, 0, -0.05] } ] }
//                   ],
//     "events": [ { "time": 0.05, "function": "EjectShell", "argument": "float", "floatParameter": 1 } ] }
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"  // Value.h needs Object complete
#include "platform/core/Reflection.h"

namespace eng {

class Object;

enum class WrapMode { Once, Loop, PingPong, ClampForever };
enum class AnimProperty { Position, Rotation, Scale };
enum class AnimEventArg { None, Float, Int, String };

struct AnimKey {
  float time = 0;
  Vec3 value{0};
  static void describe(RecordBuilder<AnimKey>& b);
};

// What a spherical blend from one rotation key to the next needs that does not depend on the
// blend fraction: the next key on the near side, the angle between the two and its sine.
struct RotSpan {
  Quat to{1, 0, 0, 0};
  float angle = 0, sinAngle = 1;
  bool linear = true;  // keys so close that the blend is linear
};

struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;
  // Rotation keys as quaternions and the spans between them, made once by
  // AnimationClip::prepare() (not content).
  std::vector<Quat> rotations;
  std::vector<RotSpan> spans;
  // Set by prepare() when the key times never fall: sampling with a hint then first tries the span
  // it found last time (playback mostly stays in one span) before searching.
  bool ordered = false;
  static void describe(RecordBuilder<AnimTrack>& b);
};

struct AnimEvent {
  float time = 0;
  std::string function;
  AnimEventArg argument = AnimEventArg::None;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
  Value arg() const;
  static void describe(RecordBuilder<AnimEvent>& b);
};

struct AnimationClip {
  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
  static void describe(RecordBuilder<AnimationClip>& b);

  // Converts the rotation keys once, so that sampling does not convert euler angles every frame.
  // Call again after changing keys; a track whose keys changed in number converts on the fly.
  void prepare();
  // Local time within the clip for an unwrapped playback time.
  float localTime(float time, WrapMode wrap) const;
  // Value of a track at a local time (linear between keys; rotations interpolate spherically).
  // `span`, when given, is the playback's own memory of the key span it sampled last.
  Vec3 sampleVec(const AnimTrack& t, float localTime, size_t* span = nullptr) const;
  Quat sampleRot(const AnimTrack& t, float localTime, size_t* span = nullptr) const;
  // Calls every event that playback passes going from `from` to `to` (unwrapped seconds; `to` may
  // be below `from` when playing backwards). `includeFrom` also fires events exactly at `from`
  // (a clip that has just started). Events go to every component of `receiver` that has them.
  void fireEvents(Object& receiver, float from, float to, WrapMode wrap, bool includeFrom) const;
};

}  // namespace eng

TORVANE_ENUM(eng::WrapMode, "once", "loop", "pingPong", "clampForever")
TORVANE_ENUM(eng::AnimProperty, "position", "rotation", "scale")
TORVANE_ENUM(eng::AnimEventArg, "none", "float", "int", "string")
