// Poses that wait for a reader: every read of a bone, of a part below one, or of a version must see
// the very bits that writing every pose at once gives, whenever it happens and whatever changed
// before it. Each case runs the same frames twice, poses written at once and poses waiting, and
// compares everything read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/AnimModule.h"
#include "platform/anim/AnimPose.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"

namespace {
using namespace eng;

// A walking rig: a base layer (walk, a hit that fades back to the walk), an upper layer waving the
// arm, a ball under the head (where a collider hangs), a gun in the hand with its own clip player
// moving the slide.
const char* kRig = R"({
  "name": "Rig",
  "components": [{"type": "Animator",
    "clips": [
      {"name": "walk", "length": 1, "wrapMode": "loop", "tracks": [
        {"path": "Hips", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.5, "value": [0, 1.1, 0.2]}, {"time": 1, "value": [0, 1, 0]}]},
        {"path": "Hips", "property": "rotation", "keys": [{"time": 0, "value": [0, -10, 0]}, {"time": 0.5, "value": [5, 10, 0]}, {"time": 1, "value": [0, -10, 0]}]},
        {"path": "Hips/Spine", "property": "rotation", "keys": [{"time": 0, "value": [10, 0, 3]}, {"time": 0.6, "value": [-4, 7, 0]}, {"time": 1, "value": [10, 0, 3]}]},
        {"path": "Hips/Spine/Head", "property": "rotation", "keys": [{"time": 0, "value": [0, 20, 0]}, {"time": 1, "value": [0, -20, 0]}]},
        {"path": "Hips/Spine/Arm", "property": "rotation", "keys": [{"time": 0, "value": [40, 0, 0]}, {"time": 0.5, "value": [-40, 0, 10]}, {"time": 1, "value": [40, 0, 0]}]},
        {"path": "Hips/Spine/Arm/Hand", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 30]}, {"time": 1, "value": [0, 0, -30]}]},
        {"path": "Hips/Leg", "property": "rotation", "keys": [{"time": 0, "value": [-30, 0, 0]}, {"time": 0.5, "value": [30, 0, 0]}, {"time": 1, "value": [-30, 0, 0]}]}]},
      {"name": "hit", "length": 0.3, "wrapMode": "once", "tracks": [
        {"path": "Hips/Spine", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [-35, 0, 0]}]},
        {"path": "Hips/Spine/Head", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [-20, 5, 0]}]},
        {"path": "Hips", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.3, "value": [0, 0.9, -0.3]}]}]},
      {"name": "wave", "length": 0.8, "wrapMode": "loop", "tracks": [
        {"path": "Hips/Spine/Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 80]}, {"time": 0.4, "value": [0, 0, 120]}, {"time": 0.8, "value": [0, 0, 80]}]},
        {"path": "Hips/Spine/Arm/Hand", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.4, "value": [1.2, 1, 1]}, {"time": 0.8, "value": [1, 1, 1]}]}]}],
    "states": [{"name": "Walk", "clip": "walk"}, {"name": "Hit", "clip": "hit", "loop": false},
               {"name": "Wave", "clip": "wave", "layer": 1}],
    "layers": [{"name": "Base Layer", "defaultState": "Walk"}, {"name": "Upper", "defaultState": "Wave"}],
    "transitions": [{"from": "Hit", "to": "Walk", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]}],
  "children": [{"name": "Hips", "children": [
    {"name": "Spine", "position": [0, 0.4, 0], "children": [
      {"name": "Head", "position": [0, 0.5, 0], "children": [{"name": "Ball", "position": [0, 0.1, 0.05]}]},
      {"name": "Arm", "position": [0.3, 0.3, 0], "children": [
        {"name": "Hand", "position": [0, -0.5, 0], "children": [
          {"name": "Gun", "position": [0, -0.1, 0.1],
           "components": [{"type": "Animation", "clips": [{"name": "recoil", "length": 0.2, "wrapMode": "loop",
             "tracks": [{"path": "Slide", "property": "position",
                         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.1, "value": [0, 0, -0.05]}, {"time": 0.2, "value": [0, 0, 0]}]}]}]}],
           "children": [{"name": "Slide"}]}]}]}]},
    {"name": "Leg", "position": [0.1, -0.1, 0], "children": [{"name": "Foot", "position": [0, -0.8, 0.1]}]}]}]
})";

// Paths start at the rig's own transform, and the empty one is the rig itself. Parents come before
// their children, so a full read goes from the root down. Ball, Gun and Foot have no track in any
// clip and are carried by the bones above them, while Slide is driven by the gun's own player.
const std::vector<std::string> kParts = {"",          "Hips",           "Hips/Spine",          "Hips/Spine/Head",
                                         "Hips/Spine/Head/Ball", "Hips/Spine/Arm", "Hips/Spine/Arm/Hand",
                                         "Hips/Spine/Arm/Hand/Gun", "Hips/Spine/Arm/Hand/Gun/Slide", "Hips/Leg",
                                         "Hips/Leg/Foot"};

// Everything is no read of its own: run() turns it into Version, Local and World for each entry of
// kParts.
enum class Read { Local, World, Version, Everything };

// One thing read after a frame: a part below the rig (or every part), and what of it.
struct ReadAt {
  // Counted from 0. The read comes after this frame has run, so a read on the action's frame
  // already sees what the action did.
  int frame;
  // Must equal an entry of kParts, because run() compares the strings and a path that matches none
  // reads nothing. Not looked at for Everything.
  std::string part;
  Read what;
};

struct Case {
  const char* name;
  // At -1 no frame matches, so the case has no action.
  int actionFrame;                          // done before this frame runs
  // May read and write as game code does; what it reads goes into `seen`.
  std::function<void(Object& rig, std::vector<float>& seen)> action;
  // Reads on the same frame happen in the order they stand here, which counts because one read may
  // bring up to date a pose that the next would have found waiting.
  std::vector<ReadAt> reads;
};

// Frames each case runs: enough for a pose read all over to be written at once for a while and
// then wait for readers again.
constexpr int kFrames = 20;

std::vector<ReadAt> everyFrame(const std::string& part, Read what, int frames = kFrames) {
  std::vector<ReadAt> r;
  for (int f = 0; f < frames; ++f) r.push_back({f, part, what});
  return r;
}

// Bits of everything the case reads, in order, with the frames run with poses waiting or not.
std::vector<uint32_t> run(const Case& c, bool deferred) {
  Engine engine;
  installAnimModule(engine);
  // The switch is static, so it is set before the rig is built and then holds for the whole run.
  AnimPose::setDeferred(deferred);
  std::vector<ContentError> errors;
  Object* rig = Content::instance().buildFromText(kRig, "rig.json", errors);
  // The function returns a value, so the fatal ASSERT macros can't be used here. A rig that fails
  // to build gives an empty list, which the caller checks for, since two empty lists would compare
  // equal.
  EXPECT_TRUE(errors.empty() && rig) << (errors.empty() ? "" : errors.front().text());
  std::vector<uint32_t> bits;
  if (!rig) return bits;
  World::instance().adopt(rig, nullptr, true);
  std::vector<uint32_t> lastVersion(kParts.size(), 0);
  // Stores bits rather than numbers: 0 and -0 count as different, and a NaN matches itself when
  // its bits do.
  auto put = [&](const float* f, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      uint32_t u;
      std::memcpy(&u, &f[i], 4);
      bits.push_back(u);
    }
  };
  auto read = [&](size_t part, Read what) {
    Transform* t = rig->transform().find(kParts[part]);
    if (!t) {
      // An action may take parts away: once the gun has left the hand, the paths to Gun and Slide
      // lead nowhere. The marker makes the two runs agree on which parts are gone as well.
      bits.push_back(0xdead);
      return;
    }
    if (what == Read::Local) {
      put(&t->localPosition().x, 3);
      put(&t->localRotation().w, 1);
      put(&t->localRotation().x, 3);
      put(&t->localScale().x, 3);
    } else if (what == Read::World) {
      put(&t->localToWorld()[0][0], 16);
      const Quat q = t->rotation();
      put(&q.x, 3);
    } else {
      // Whether the version moved since this part was last read, as a physics sync asks it.
      const uint32_t v = t->version();
      // The runs may count versions differently, so just the change is recorded. Versions 3, 3, 5
      // over three reads of a part give 1, 0, 1, as the memory starts at 0.
      bits.push_back(v != lastVersion[part]);
      lastVersion[part] = v;
    }
  };
  for (int f = 0; f < kFrames; ++f) {
    if (f == c.actionFrame && c.action) {
      std::vector<float> seen;
      c.action(*rig, seen);
      put(seen.data(), seen.size());
    }
    // Twenty steps of 1/30 s make about 0.67 s: the 1 s walk does not reach its end, while the 0.2
    // s recoil loops three times.
    engine.frame(1.0f / 30);
    for (const ReadAt& r : c.reads) {
      if (r.frame != f) continue;
      for (size_t p = 0; p < kParts.size(); ++p) {
        if (r.what == Read::Everything) {
          // The version is asked first, before a local or world read of the same part could bring
          // its pose up to date.
          for (Read w : {Read::Version, Read::Local, Read::World}) read(p, w);
        } else if (kParts[p] == r.part) {
          read(p, r.what);
        }
      }
    }
  }
  World::instance().destroy(rig);
  engine.frame(1.0f / 30);
  // Switches waiting back on, so a run that wrote poses at once does not leave that mode to later
  // tests.
  AnimPose::setDeferred(true);
  return bits;
}

// The path must lead to a part still on the rig, because the result of find is dereferenced as it
// is.
Transform& part(Object& rig, const char* path) {
  return *rig.transform().find(path);
}

TEST(AnimDeferred, EveryReadSeesWhatWritingEachPoseAtOnceLeaves) {
  // All Version reads stand before the World reads, and run() scans the whole list on each frame,
  // so each frame asks the version first and then the values. The ball has no track, so its
  // version has to follow the bones above it.
  auto headEachFrame = everyFrame("Hips/Spine/Head/Ball", Read::Version);
  for (const ReadAt& r : everyFrame("Hips/Spine/Head/Ball", Read::World)) headEachFrame.push_back(r);
  const std::vector<Case> cases = {
      {"the ball under the head each frame (a collider)", -1, nullptr, headEachFrame},
      {"nothing read for frames, then every part", -1, nullptr, {{8, "", Read::Everything}}},
      {"every part every frame (a drawn frame)", -1, nullptr,
       [] {
         std::vector<ReadAt> r;
         for (int f = 0; f < kFrames; ++f) r.push_back({f, "", Read::Everything});
         return r;
       }()},
      {"every part for a few frames, then the ball alone", -1, nullptr,
       [] {
         std::vector<ReadAt> r;
         // From frame 4 on the bones off the ball's path, such as the leg, go unread until the
         // full read on frame 19.
         for (int f = 0; f < kFrames; ++f) r.push_back({f, f < 4 ? "" : "Hips/Spine/Head/Ball", f < 4 ? Read::Everything : Read::World});
         r.push_back({kFrames - 1, "", Read::Everything});
         return r;
       }()},
      {"a hit fading in and back to the walk", 2, [](Object& rig, std::vector<float>&) { rig.getComponent<Animator>()->crossFade("Hit", 0.1f); },
       [] {
         // The hit has no arm or leg track, so fading has to deal with parts that one of the two
         // clips leaves alone. It lasts 0.3 s, nine frames: frame 6 falls inside it, frame 11
         // after its end.
         auto r = everyFrame("Hips/Spine", Read::Local);
         for (const ReadAt& x : everyFrame("Hips/Leg/Foot", Read::World)) r.push_back(x);
         r.push_back({6, "", Read::Everything});  // the arm, unread since the walk stopped moving it
         r.push_back({11, "", Read::Everything});
         return r;
       }()},
      {"the upper layer at half weight (blends with what is there)", 1,
       [](Object& rig, std::vector<float>&) { rig.getComponent<Animator>()->setLayerWeight(1, 0.5f); },
       [] {
         auto r = everyFrame("Hips/Spine/Arm/Hand", Read::World);
         r.push_back({6, "", Read::Everything});
         r.push_back({11, "", Read::Everything});
         return r;
       }()},
      {"a script turns the head after the pose", 3,
       [](Object& rig, std::vector<float>&) {
         Transform& head = part(rig, "Hips/Spine/Head");
         // The read must give the head as frame 2 left it. Frame 3 then plays the walk's head
         // track over the turned bone.
         head.setLocalRotation(head.localRotation() * math::euler({0, 45, 0}));
       },
       {{2, "Hips/Spine/Head/Ball", Read::World}, {3, "Hips/Spine/Head/Ball", Read::World}, {5, "", Read::Everything}}},
      {"the pose copied and the animator switched off (a ragdoll takes over)", 4,
       [](Object& rig, std::vector<float>&) {
         Vec3 sum(0);
         // The vector lies on no axis, so a turn about x, y or z changes the sum. The sum becomes
         // the leg's position, which no clip drives, so a stale rotation shows in the later reads
         // of Leg and Foot.
         for (const std::string& p : kParts) sum += rig.transform().find(p)->localRotation() * Vec3(1, 2, 3);
         rig.transform().find("Hips/Leg")->setLocalPosition(sum * 0.01f);
         rig.getComponent<Animator>()->setEnabled(false);
       },
       {{3, "Hips", Read::Version}, {4, "", Read::Everything}, {7, "", Read::Everything}}},
      {"the gun taken out of the hand", 3,
       [](Object& rig, std::vector<float>&) { part(rig, "Hips/Spine/Arm/Hand/Gun").setParent(nullptr, true); },
       {{2, "", Read::Everything}, {3, "Hips/Spine/Arm/Hand", Read::World}, {6, "", Read::Everything}}},
      {"the arm taken off the rig, its hand read at once", 3,
       [](Object& rig, std::vector<float>& seen) {
         // Looked up first, because this path no longer resolves once the arm has left the rig.
         Transform& hand = part(rig, "Hips/Spine/Arm/Hand");
         part(rig, "Hips/Spine/Arm").setParent(nullptr, true);
         // No frame runs after the arm is taken off, so the hand must still show the pose of frame
         // 2 although it is no longer below the animator.
         const Quat q = hand.localRotation();
         seen.insert(seen.end(), {q.w, q.x, q.y, q.z});
       },
       {{6, "", Read::Everything}}},
      {"a tag read, then put on the hand keeping its local values", 5,
       [](Object& rig, std::vector<float>& seen) {
         Object* tag = World::instance().createEmpty("Tag");
         tag->transform().setLocalPosition({0, 0, 0.2f});
         (void)tag->transform().position();
         tag->transform().setParent(&part(rig, "Hips/Spine/Arm/Hand"), false);
         // The tag was read as a root object before, so its world position has to be worked out
         // anew from the hand. The case lists no reads: these three floats are all it compares.
         const Vec3 p = tag->transform().position();
         seen.insert(seen.end(), {p.x, p.y, p.z});
       },
       {}},
      {"the arm destroyed", 3, [](Object& rig, std::vector<float>&) { World::instance().destroy(&part(rig, "Hips/Spine/Arm").gameObject()); },
       {{3, "", Read::Everything}, {8, "", Read::Everything}}},
      {"the rig moved and turned between frames", 5,
       [](Object& rig, std::vector<float>&) {
         rig.transform().setPosition({3, 0, -2});
         rig.transform().rotate({0, 90, 0});
       },
       {{4, "Hips/Spine/Head/Ball", Read::World}, {5, "Hips/Spine/Arm/Hand/Gun/Slide", Read::World},
        {9, "", Read::Everything}}},
      {"the hand's local values only, now and then", -1, nullptr,
       {{1, "Hips/Spine/Arm/Hand", Read::Local}, {4, "Hips/Spine/Arm/Hand", Read::Local},
        {5, "Hips/Spine/Arm/Hand/Gun/Slide", Read::Local}, {10, "Hips/Spine/Arm", Read::Local}}},
  };
  for (const Case& c : cases) {
    // The first run is over, its rig destroyed, before the second starts, as both use the one
    // World and the one switch.
    const std::vector<uint32_t> now = run(c, false), waiting = run(c, true);
    EXPECT_FALSE(now.empty()) << c.name;
    EXPECT_EQ(now, waiting) << c.name;
  }
}

}  // namespace
