#include "player/KillCam.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/RunReport.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/ui/Canvas.h"
#include "player/FPSPlayer.h"

TORVANE_REGISTER_COMPONENT(KillCam)

void KillCam::describe(eng::ClassBuilder<KillCam>& c) {
  c.field("sampleRate", &KillCam::sampleRate, "samples taken per second of game time")
      .unit("/s")
      .range(1, 120);
  c.field("recordSeconds", &KillCam::recordSeconds, "play kept").unit("s").range(1, 60);
  c.field("maxObjects", &KillCam::maxObjects, "character parts recorded per sample, nearest characters first")
      .range(1, 4096);
  c.field("recordRadius", &KillCam::recordRadius, "characters farther from the player are not recorded")
      .unit("m")
      .range(0, 1000);
  c.field("recordLayers", &KillCam::recordLayers, "layers of the characters whose parts are recorded");
  c.field("maxEvents", &KillCam::maxEvents, "shots and blows kept").range(1, 65536);
  c.field("playerName", &KillCam::playerName, "name of the player's object");
  c.field("orbitRadius", &KillCam::orbitRadius, "distance from the death spot to the camera")
      .unit("m")
      .range(0.5, 100);
  c.field("orbitHeight", &KillCam::orbitHeight, "camera height above the death spot")
      .unit("m")
      .range(-50, 100);
  c.field("orbitDegreesPerSecond", &KillCam::orbitDegreesPerSecond, "orbit speed, in real time").unit("degrees/s");
  c.field("lookHeight", &KillCam::lookHeight,
          "height above the death spot (the player's body centre) the camera looks at")
      .unit("m");
  c.field("shotSeconds", &KillCam::shotSeconds, "a shot's beam shows this long").unit("s").range(0, 10);
  c.field("blowSeconds", &KillCam::blowSeconds,
          "a blow's beam shows this long (the killing blow's to the end)")
      .unit("s")
      .range(0, 10);
  c.field("endHoldSeconds", &KillCam::endHoldSeconds, "the last pose is held this long")
      .unit("real s")
      .range(0, 30);
  c.field("cameraDepth", &KillCam::cameraDepth, "draw order of the playback camera, above the game's");
  c.field("shotWidth", &KillCam::shotWidth, "width of a shot's beam").unit("m").range(0.001, 1);
  c.field("blowWidth", &KillCam::blowWidth, "width of a blow's beam (twice that for the killing blow)")
      .unit("m")
      .range(0.001, 1);
  c.field("shotColor", &KillCam::shotColor, "colour of the player's shots");
  c.field("blowColor", &KillCam::blowColor, "colour of the blows the player took");
  c.field("playerSize", &KillCam::playerSize, "scale of the player's capsule stand-in (1 = 1 m across, 2 m tall)");
  c.field("playerColor", &KillCam::playerColor, "colour of the player's stand-in");
  c.field("playbackBar", &KillCam::playbackBar, "shown while the playback runs (caption, end button)");
  c.op("Watch", &KillCam::Watch);
  c.op("End", &KillCam::End);
}

KillCam* KillCam::current() { return current_.get(); }

void KillCam::awake() {
  current_ = this;
  // One more sample than there are intervals: 10 s at 30 per second is 300 intervals and needs 301
  // samples. Rounding up keeps a fractional result from cutting the record short.
  size_t frames = static_cast<size_t>(std::ceil(recordSeconds * sampleRate)) + 1;
  frames_.resize(frames, static_cast<size_t>(maxObjects));
  events_.resize(static_cast<size_t>(maxEvents));
  // Twice the parts of one sample: a part leaving and another arriving never wait for a track.
  tracks_.assign(static_cast<size_t>(maxObjects) * 2, Track{});
  trackOf_.reserve(tracks_.size());
  freeTracks_.reserve(tracks_.size());
  candidates_.reserve(256);
  scratch_.reserve(static_cast<size_t>(maxObjects));
  standIns_.assign(tracks_.size(), {});
  reportRecord();
}

void KillCam::onDisable() {
  // Being disabled in mid-replay would stop update from ever reaching the end, leaving the
  // canvases and renderers hidden.
  if (playing_) End();
}

void KillCam::onDestroy() {
  // A later instance may have taken over current_ in its awake; its claim is left in place.
  if (current_ == this) current_.reset();
}

// Counts the two rings and the tracks with their copied geometry, by reserved capacity instead of
// current use. The lookup table and the scratch lists are not included.
size_t KillCam::bufferBytes() const {
  size_t trackBytes = tracks_.capacity() * sizeof(Track);
  for (const Track& t : tracks_)
    trackBytes += t.vertices.capacity() * sizeof(eng::Vec3) + t.indices.capacity() * sizeof(int);
  return frames_.bytes() + events_.bytes() + trackBytes;
}

double KillCam::recordedSeconds() const {
  // A single sample covers no time; the length is measured between the first and the last.
  if (frames_.size() < 2) return 0;
  return frames_.header(frames_.size() - 1).time - frames_.header(0).time;
}

void KillCam::reportRecord() const {
  eng::RunReport::set("killcam.buffer_bytes", static_cast<int>(bufferBytes()));
  eng::RunReport::set("killcam.capacity_seconds", static_cast<double>(recordSeconds));
  eng::RunReport::set("killcam.samples", static_cast<int>(frames_.size()));
  eng::RunReport::set("killcam.seconds", recordedSeconds());
  eng::RunReport::set("killcam.events", static_cast<int>(events_.size()));
}

// ---------------------------------------------------------------- recording

void KillCam::update() {
  if (playing_) {
    // Unscaled time keeps the replay and the orbit moving when the game's time scale is zero.
    float dt = eng::Time::unscaledDeltaTime();
    elapsed_ += dt;
    double end = frames_.header(frames_.size() - 1).time;
    playTime_ = std::min(playTime_ + dt, end);
    // The hold is counted from the frame in which the replay reaches its last sample.
    if (playTime_ >= end) heldAtEnd_ += dt;
    showAt(playTime_);
    showEvents(playTime_);
    placeCamera(elapsed_);
    if (heldAtEnd_ >= endHoldSeconds) End();
    return;
  }
  // No samples are taken while the game is paused, so a pause does not fill the ring with
  // identical poses.
  if (eng::Time::timeScale() <= 0) return;
  // The record ends with the death (what follows is the game-over screen) and starts again after
  // a revive.
  if (dead_) {
    eng::Object* player = eng::World::instance().find(playerName);
    FPSPlayer* fps = player ? player->getComponent<FPSPlayer>() : nullptr;
    // A missing player counts as still dead, and recording stays off until a living one is found.
    if (!fps || fps->isDead()) return;
    dead_ = false;
  }
  double now = eng::Time::timeAsDouble();
  // The tiny margin absorbs rounding in the added-up sample times, which could otherwise put a
  // sample off by a frame.
  if (now + 1e-9 < nextSampleAt_) return;
  // At 20 per second, a sample due at 5.00 but taken at 5.01 sets the next to 5.05, keeping the
  // rhythm. After a stall until 6.00 the next is set to 6.00, so missed samples are skipped
  // instead of being caught up in a burst.
  nextSampleAt_ = std::max(nextSampleAt_ + 1.0 / sampleRate, now);
  sample();
}

// Climbs from the part itself toward the root and stops at the nearest object on a recorded layer;
// nullptr means the part belongs to no recorded character.
const eng::Object* KillCam::recordedCharacter(const eng::Object& part, uint32_t layers) {
  for (const eng::Object* o = &part; o; o = o->parent())
    if (layers & o->layerMask()) return o;
  return nullptr;
}

void KillCam::collectCandidates(const eng::Vec3& centre) {
  // Distances are the characters', not each part's: parts of the nearest characters come first,
  // and only the parts kept have their world pose worked out.
  candidates_.clear();
  float r2 = recordRadius * recordRadius;
  uint32_t layers = 0;
  for (int l : recordLayers)
    if (l >= 0 && l < 32) layers |= 1u << l;
  // Parts of one character sit side by side under the same parent: the walk up and the distance
  // are worked out once for a run of them.
  const eng::Object* lastParent = nullptr;
  const eng::Object* lastCharacter = nullptr;
  const eng::Object* measured = nullptr;
  float measuredD2 = 0;
  for (eng::MeshRenderer* r : eng::MeshRenderer::all()) {  // the enabled ones of active objects
    const eng::Object& part = r->gameObject();
    const eng::Object* character;
    // A part that is itself on a recorded layer counts as its own character, and the distance is
    // measured to it.
    if (layers & part.layerMask()) {
      character = &part;
    } else {
      const eng::Object* parent = part.parent();
      if (!parent) continue;
      // The result is remembered even when it is nullptr, so a run of scenery parts under one
      // parent costs a single climb too.
      if (parent != lastParent) {
        lastParent = parent;
        lastCharacter = recordedCharacter(*parent, layers);
      }
      character = lastCharacter;
    }
    if (!character) continue;
    if (character != measured) {
      measured = character;
      // Squared lengths are compared with the squared radius, which avoids a square root for each
      // character.
      eng::Vec3 d = character->transform().position() - centre;
      measuredD2 = glm::dot(d, d);
    }
    if (measuredD2 <= r2) candidates_.push_back({r, measuredD2});
  }
  size_t keep = static_cast<size_t>(maxObjects);
  if (candidates_.size() > keep) {
    // Splits the list without sorting it: the nearest parts land in front in no particular order,
    // and the rest are cut off. The limit counts parts, so the farthest character kept may be
    // recorded only in part.
    std::nth_element(candidates_.begin(), candidates_.begin() + static_cast<long>(keep), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance2 < b.distance2; });
    candidates_.resize(keep);
  }
}

// The sample under way already has its serial number. With room for 301 samples and serial 400,
// the ring will hold 100 to 400 after the push, so a track last used in sample 99 can be given
// away.
void KillCam::collectFreeTracks() {
  // A free track is one no sample in the ring refers to any more (the ring is about to drop the
  // oldest sample, so that one counts as gone).
  uint64_t oldest = sampleSerial_ > frames_.capacity() ? sampleSerial_ - frames_.capacity() : 0;
  freeTracks_.clear();
  // Running from the top down leaves the lowest index at the back of the list, where trackFor
  // takes it first.
  for (size_t i = tracks_.size(); i-- > 0;)
    if (!tracks_[i].used || tracks_[i].lastSample <= oldest) freeTracks_.push_back(static_cast<int>(i));
}

int KillCam::trackFor(eng::MeshRenderer& r) {
  // The generation is part of the key, so a new renderer that reuses a destroyed one's index is
  // not taken for the old one.
  uint64_t key = (static_cast<uint64_t>(r.handle().index) << 32) | r.handle().generation;
  if (auto it = trackOf_.find(key); it != trackOf_.end()) return it->second;
  if (freeTracks_.empty()) return -1;  // every track is still in the record: left out of this sample
  int i = freeTracks_.back();
  freeTracks_.pop_back();
  Track& t = tracks_[static_cast<size_t>(i)];
  // The previous owner's entry has to go, or that renderer would still be led to a track that now
  // shows something else.
  if (t.used) trackOf_.erase((static_cast<uint64_t>(t.id.index) << 32) | t.id.generation);
  t.used = true;
  t.source = &r;
  t.id = r.handle();
  // The look of the part is copied once, when it is given the track. Later changes to its mesh,
  // material or scale do not reach the record.
  t.mesh = r.mesh;
  t.vertices = r.vertices;
  t.indices = r.indices;
  t.material = r.material;
  t.scale = r.transform().lossyScale();
  trackOf_[key] = i;
  return i;
}

void KillCam::sample() {
  eng::Object* player = eng::World::instance().find(playerName);
  // Without a player there is no centre to measure from, so nothing is recorded and the serial
  // number does not advance.
  if (!player) return;
  Sample s;
  s.time = eng::Time::timeAsDouble();
  s.playerPosition = player->transform().position();
  s.playerRotation = player->transform().rotation();
  // Must rise before collectFreeTracks, which works out from it which sample the coming push
  // drops.
  ++sampleSerial_;
  collectCandidates(s.playerPosition);
  collectFreeTracks();
  scratch_.clear();
  for (const Candidate& c : candidates_) {
    int t = trackFor(*c.renderer);
    if (t < 0) continue;
    // Marks the track as used by this sample, which keeps it from being given away until the
    // sample leaves the ring.
    tracks_[static_cast<size_t>(t)].lastSample = sampleSerial_;
    // Track numbers are stored in 16 bits. The declared limit of 4096 parts gives at most 8192
    // tracks, which fits; raising that limit past 32768 would not.
    scratch_.push_back({static_cast<uint16_t>(t), c.renderer->transform().position(),
                        c.renderer->transform().rotation()});
  }
  frames_.push(s, scratch_);
  eng::RunReport::set("killcam.samples", static_cast<int>(frames_.size()));
  eng::RunReport::set("killcam.seconds", recordedSeconds());
}

// Looks only at the newest sample. If there is none, or it holds no parts, the point itself comes
// back, and makeBeam later draws nothing for a beam without length.
eng::Vec3 KillCam::nearestPart(const eng::Vec3& at) const {
  if (frames_.empty()) return at;
  eng::Vec3 best = at;
  float bestD2 = 1e30f;
  for (const PartPose& p : frames_.entries(frames_.size() - 1)) {
    eng::Vec3 d = p.position - at;
    float d2 = glm::dot(d, d);
    if (d2 < bestD2) bestD2 = d2, best = p.position;
  }
  return best;
}

void KillCam::noteEvent(EventKind kind, const eng::Vec3& from, const eng::Vec3& to) {
  // Shots after the death are left out, but blows still pass, so a killing blow reported after
  // noteDeath is kept.
  if (dead_ && kind == EventKind::Shot) return;
  events_.push({eng::Time::timeAsDouble(), kind, from, to});
  eng::RunReport::set("killcam.events", static_cast<int>(events_.size()));
}

void KillCam::noteShot(const eng::Vec3& from, const eng::Vec3& to) {
  if (KillCam* k = current()) k->noteEvent(EventKind::Shot, from, to);
}

void KillCam::noteBlow(const eng::Vec3& at, const eng::Transform* attacker, bool killing) {
  KillCam* k = current();
  if (!k) return;
  // Blows from no one in particular (a zombie's strike) come from the nearest recorded part.
  eng::Vec3 from = attacker ? attacker->position() : k->nearestPart(at);
  k->noteEvent(killing ? EventKind::KillingBlow : EventKind::Blow, from, at);
}

void KillCam::noteDeath(const eng::Vec3& at) {
  KillCam* k = current();
  // Only the first report counts until a revive clears dead_, so repeated calls do not move the
  // death spot.
  if (!k || k->dead_) return;
  // Taken at once, outside the regular schedule, and before dead_ stops update from sampling.
  k->sample();  // the last pose is the death's
  k->dead_ = true;
  k->deathSpot_ = at;
  eng::RunReport::set("killcam.death_spot", at);
}

// ---------------------------------------------------------------- playback

void KillCam::Watch() {
  if (playing_) return;
  // showAt blends between two samples and steps back from the second, so fewer than two cannot be
  // played.
  if (frames_.size() < 2) {
    eng::Log::warning("KillCam.Watch: nothing recorded to play back");
    return;
  }
  // Without a death, the camera circles the player's last recorded position.
  if (!dead_) deathSpot_ = frames_.header(frames_.size() - 1).playerPosition;
  playing_ = true;
  // At a low frame rate the samples lie further apart than the rate asks; the playback keeps to
  // the last seconds all the same.
  double last = frames_.header(frames_.size() - 1).time;
  // With samples from 40 s to 60 s and 10 s to keep, playback starts at 50 s. A shorter record
  // starts at its first sample.
  playTime_ = std::max(frames_.header(0).time, last - recordSeconds);
  elapsed_ = heldAtEnd_ = 0;
  shotsShown_ = blowsShown_ = 0;
  // Events older than the first pose played are not part of the playback.
  firstEvent_ = 0;
  while (firstEvent_ < events_.size() && events_[firstEvent_].time < playTime_) ++firstEvent_;
  // The cursor starts past the skipped events, so the reported shots and blows cover only what is
  // played.
  lastEventShown_ = firstEvent_;
  hideScene();
  // Needs firstEvent_ already set, because a beam is built for each event from there on.
  buildStandIns();
  // The first pose, beams and camera position are set here, without waiting for the next update.
  showAt(playTime_);
  showEvents(playTime_);
  placeCamera(0);
  eng::RunReport::set("killcam.playback.started", true);
  eng::RunReport::set("killcam.playback.ended", false);
  eng::RunReport::set("killcam.playback.killing_blow", false);
  eng::RunReport::set("killcam.playback.parts", static_cast<int>(std::count_if(
                                                    standIns_.begin(), standIns_.end(),
                                                    [](const eng::Ref<eng::Object>& o) { return bool(o); })));
}

void KillCam::hideScene() {
  // The other canvases (the HUD, the game-over panel, the offers) are hidden, not deactivated:
  // nothing of theirs is disabled or enabled again by the playback.
  hiddenCanvases_.clear();
  for (eng::Canvas* c : eng::Canvas::sorted())
    if (&c->gameObject() != &gameObject()) {
      c->setEnabled(false);
      hiddenCanvases_.push_back(c);
    }
  if (eng::Object* bar = playbackBar.get()) bar->setActive(true);
  // The death cover and the other screen pictures would hide the view.
  hiddenOverlays_.clear();
  // Works on a copy of the list, so switching overlays off cannot disturb the loop if the list
  // itself changes.
  for (eng::ScreenOverlay* o : std::vector<eng::ScreenOverlay*>(eng::ScreenOverlay::all()))
    if (o->enabled()) {
      // Only overlays that were on are noted, so the ones already off stay off when the playback
      // ends.
      o->setEnabled(false);
      hiddenOverlays_.push_back(o);
    }
  // The real parts stand where the death left them; their stand-ins replay the record instead.
  hiddenRenderers_.clear();
  // Renderers without a track, such as scenery, are not touched and stay visible as the backdrop.
  for (const Track& t : tracks_)
    if (eng::MeshRenderer* r = t.source.get(); t.used && r && r->enabled()) {
      r->setEnabled(false);
      hiddenRenderers_.push_back(r);
    }
}

void KillCam::buildStandIns() {
  eng::World& w = eng::World::instance();
  uint64_t oldest = sampleSerial_ > frames_.capacity() ? sampleSerial_ - frames_.capacity() : 0;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const Track& t = tracks_[i];
    // A track whose last sample has left the ring appears in no pose that can be played. Its slot
    // stays empty, and showAt passes over it.
    if (!t.used || t.lastSample <= oldest) continue;
    eng::Object* o = w.createEmpty("KillCam StandIn");
    o->transform().setLocalScale(t.scale);
    auto* r = o->addComponent<eng::MeshRenderer>();
    r->mesh = t.mesh;
    r->vertices = t.vertices;
    r->indices = t.indices;
    r->material = t.material;
    // Only custom meshes are drawn from the copied vertices and indices, so only they need the
    // renderer told of the change.
    if (t.mesh == eng::PrimitiveMesh::Custom) r->meshChanged();
    // Stays hidden until showAt meets a sample that contains the part.
    o->setActive(false);
    standIns_[i] = o;
  }
  beams_.clear();
  // One entry per event, even when makeBeam returns nullptr, because showEvents finds a beam by
  // its event's distance from firstEvent_.
  for (size_t i = firstEvent_; i < events_.size(); ++i) beams_.push_back(makeBeam(events_[i]));
  eng::Object* p = w.createEmpty("KillCam Player");
  p->transform().setLocalScale(playerSize);
  auto* pr = p->addComponent<eng::MeshRenderer>();
  pr->mesh = eng::PrimitiveMesh::Capsule;
  pr->material.color = playerColor;
  playerStandIn_ = p;
  eng::Object* cam = w.createEmpty("KillCam Camera");
  auto* c = cam->addComponent<eng::Camera>();
  c->depth = cameraDepth;
  c->clearFlags = eng::CameraClear::Skybox;
  // Copies the game's view so the replay matches it; without a main camera the new one keeps its
  // own defaults.
  if (eng::Camera* main = eng::Camera::main()) {
    c->fieldOfView = main->fieldOfView;
    c->farClip = main->farClip;
    c->backgroundColor = main->backgroundColor;
    // Everything the game's view draws (the weapon has its own camera, left out here).
    c->cullingMask = main->cullingMask;
  }
  camera_ = cam;
}

void KillCam::showAt(double t) {
  // The two samples around t; poses in between are blended.
  size_t n = frames_.size();
  // Starts at 1 so that there is an earlier sample to blend from. The search stops at the first
  // sample not before t, or at the last one.
  size_t hi = 1;
  while (hi < n - 1 && frames_.header(hi).time < t) ++hi;
  size_t lo = hi - 1;
  const Sample& a = frames_.header(lo);
  const Sample& b = frames_.header(hi);
  double span = b.time - a.time;
  // Samples at 10.0 and 10.1 with t at 10.025 give 0.25. Two samples at the same moment would
  // divide by zero, so the later pose is taken whole.
  float f = span > 0 ? static_cast<float>(std::clamp((t - a.time) / span, 0.0, 1.0)) : 1.0f;
  std::vector<bool> shown(standIns_.size(), false);
  auto spanA = frames_.entries(lo);
  for (const PartPose& pb : frames_.entries(hi)) {
    eng::Object* o = standIns_[pb.track].get();
    if (!o) continue;
    eng::Vec3 pos = pb.position;
    eng::Quat rot = pb.rotation;
    // A part that has just appeared has no earlier pose; it is shown unblended at the later one.
    auto pa = std::find_if(spanA.begin(), spanA.end(), [&](const PartPose& p) { return p.track == pb.track; });
    if (pa != spanA.end()) {
      pos = glm::mix(pa->position, pb.position, f);
      rot = glm::slerp(pa->rotation, pb.rotation, f);
    }
    o->transform().setPositionAndRotation(pos, rot);
    o->setActive(true);
    shown[pb.track] = true;
  }
  // Parts missing from the later sample are hidden, so one that left disappears as soon as
  // playback enters that interval.
  for (size_t i = 0; i < standIns_.size(); ++i)
    if (eng::Object* o = standIns_[i].get(); o && !shown[i]) o->setActive(false);
  if (eng::Object* p = playerStandIn_.get()) {
    eng::Vec3 pos = glm::mix(a.playerPosition, b.playerPosition, f);
    p->transform().setPositionAndRotation(pos, glm::slerp(a.playerRotation, b.playerRotation, f));
  }
}

void KillCam::showEvents(double t) {
  // Events are stored in time order, so a cursor that only moves forward counts each one once,
  // even when several fall within a frame.
  while (lastEventShown_ < events_.size() && events_[lastEventShown_].time <= t) {
    EventKind kind = events_[lastEventShown_].kind;
    if (kind == EventKind::Shot)
      ++shotsShown_;
    else
      ++blowsShown_;
    if (kind == EventKind::KillingBlow) eng::RunReport::set("killcam.playback.killing_blow", true);
    ++lastEventShown_;
  }
  eng::RunReport::set("killcam.playback.shots", shotsShown_);
  eng::RunReport::set("killcam.playback.blows", blowsShown_);
  // A shot flashes, a blow shows a little longer, and the killing blow stays to the end.
  for (size_t i = firstEvent_; i < events_.size(); ++i) {
    eng::Object* beam = beams_[i - firstEvent_].get();
    if (!beam) continue;
    const Event& e = events_[i];
    double age = t - e.time;
    // The killing blow gets 1e9 seconds, which outlasts the replay. A shot at 12.0 with
    // shotSeconds of 0.1 is visible from 12.0 through 12.1.
    double shows = e.kind == EventKind::Shot ? shotSeconds : e.kind == EventKind::Blow ? blowSeconds : 1e9;
    beam->setActive(age >= 0 && age <= shows);
  }
}

eng::Object* KillCam::makeBeam(const Event& e) {
  eng::Vec3 d = e.to - e.from;
  float length = glm::length(d);
  // Under a millimetre there is no usable direction to turn the box toward, so no beam is made.
  if (length < 1e-3f) return nullptr;
  float width = e.kind == EventKind::Shot ? shotWidth : e.kind == EventKind::Blow ? blowWidth : blowWidth * 2;
  eng::Object* o = eng::World::instance().createEmpty("KillCam Beam");
  // The box is centred on its position, so it sits halfway between the ends and is stretched along
  // its z axis, which lookAt points at the target.
  o->transform().setPosition((e.from + e.to) * 0.5f);
  // Within about 8 degrees of vertical the usual up vector is almost parallel to the beam and
  // leaves the roll undefined, so the x axis takes its place.
  o->transform().lookAt(e.to, std::abs(d.y) > 0.99f * length ? eng::Vec3(1, 0, 0) : eng::Vec3(0, 1, 0));
  o->transform().setLocalScale({width, width, length});
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = eng::PrimitiveMesh::Box;
  r->castShadows = false;
  r->material.color = e.kind == EventKind::Shot ? shotColor : blowColor;
  r->material.unlit = true;
  o->setActive(false);
  return o;
}

void KillCam::placeCamera(float elapsed) {
  eng::Object* cam = camera_.get();
  if (!cam) return;
  // The orbit starts on the +z side of the death spot. At 30 degrees per second it reaches the +x
  // side after 3 s.
  float a = glm::radians(orbitDegreesPerSecond * elapsed);
  eng::Vec3 centre = deathSpot_;
  eng::Vec3 pos = centre + eng::Vec3(std::sin(a) * orbitRadius, orbitHeight, std::cos(a) * orbitRadius);
  cam->transform().setPosition(pos);
  cam->transform().lookAt(centre + eng::Vec3(0, lookHeight, 0));
  eng::RunReport::set("killcam.playback.camera", pos);
}

void KillCam::End() {
  // The end button, the finished hold and onDisable can each call this; a call with nothing
  // playing does nothing.
  if (!playing_) return;
  // Cleared before the restore, so a second End set off by it returns at once. dead_ and the
  // record are left alone, and the same death can be watched again.
  playing_ = false;
  restoreScene();
  eng::RunReport::set("killcam.playback.ended", true);
  eng::RunReport::set("killcam.playback.watched_seconds", static_cast<double>(elapsed_));
}

void KillCam::restoreScene() {
  eng::World& w = eng::World::instance();
  for (auto& o : standIns_) {
    if (eng::Object* obj = o.get()) w.destroy(obj);
    // Slots are emptied but not removed, since the list must stay as long as the list of tracks
    // for the next playback.
    o.reset();
  }
  for (auto& b : beams_)
    if (eng::Object* obj = b.get()) w.destroy(obj);
  beams_.clear();
  if (eng::Object* p = playerStandIn_.get()) w.destroy(p);
  if (eng::Object* c = camera_.get()) w.destroy(c);
  playerStandIn_.reset();
  camera_.reset();
  // Each reference is tested first, because an object hidden at the start may have been destroyed
  // during the replay.
  for (auto& r : hiddenRenderers_)
    if (r) r->setEnabled(true);
  for (auto& o : hiddenOverlays_)
    if (o) o->setEnabled(true);
  for (auto& c : hiddenCanvases_)
    if (c) c->setEnabled(true);
  // Emptied so that a later restore cannot switch on something that was since turned off on
  // purpose.
  hiddenRenderers_.clear();
  hiddenOverlays_.clear();
  hiddenCanvases_.clear();
  if (eng::Object* bar = playbackBar.get()) bar->setActive(false);
}
