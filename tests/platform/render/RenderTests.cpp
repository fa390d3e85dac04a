// Cameras, visibility, particles, input edges, meshes and text layout; a GL smoke test when a
// display (or the offscreen video driver) is available.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Light.h"
#include "platform/render/Input.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderModule.h"

namespace eng {
namespace {

struct RenderFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    EngineConfig cfg;
    cfg.headless = true;
    cfg.windowWidth = 800;
    cfg.windowHeight = 600;
    engine = std::make_unique<Engine>(cfg);
    installRenderModule(*engine);
  }
  void TearDown() override {
    engine.reset();
    Quality::setLevel(1);
  }
  Camera* camera(Vec3 pos, Vec3 eulerDeg) {
    Object* o = World::instance().createEmpty("Cam");
    o->setTag("MainCamera");
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(eulerDeg);
    return o->addComponent<Camera>();
  }
  MeshRenderer* box(Vec3 pos, int layer = 0) {
    Object* o = World::instance().createEmpty("Box");
    o->setLayer(layer);
    o->transform().setPosition(pos);
    return o->addComponent<MeshRenderer>();
  }
  void frame() { engine->frame(1.0f / 60); }
};

TEST_F(RenderFixture, CameraProjectsWithRightUpForwardAndRoundTripsRays) {
  Camera* cam = camera({1, 2, 3}, {10, 30, 0});
  cam->fieldOfView = 50;
  cam->viewport = {0.1f, 0.2f, 0.5f, 0.6f};
  const Transform& t = cam->transform();
  // Straight ahead lands in the centre with z = distance; right and up go right and up.
  Vec3 c = cam->worldToViewportPoint(t.position() + t.forward() * 7.0f);
  EXPECT_NEAR(c.x, 0.5f, 1e-4);
  EXPECT_NEAR(c.y, 0.5f, 1e-4);
  EXPECT_NEAR(c.z, 7.0f, 1e-4);
  Vec3 r = cam->worldToViewportPoint(t.position() + t.forward() * 7.0f + t.right());
  Vec3 u = cam->worldToViewportPoint(t.position() + t.forward() * 7.0f + t.up());
  EXPECT_GT(r.x, 0.5f);
  EXPECT_NEAR(r.y, 0.5f, 1e-4);
  EXPECT_GT(u.y, 0.5f);
  // The top edge of the view is half the field of view above the axis.
  Vec3 top = t.position() + (t.forward() + t.up() * std::tan(glm::radians(25.0f))) * 4.0f;
  EXPECT_NEAR(cam->worldToViewportPoint(top).y, 1.0f, 1e-4);
  // Screen point -> ray -> point -> screen point again.
  for (Vec2 sp : {Vec2(100, 150), Vec2(250, 300), Vec2(470, 480), Vec2(300, 121)}) {
    Ray ray = cam->screenPointToRay(sp);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5);
    for (float d : {1.0f, 10.0f, 250.0f}) {
      Vec3 back = cam->worldToScreenPoint(ray.getPoint(d));
      EXPECT_NEAR(back.x, sp.x, 0.02f) << d;
      EXPECT_NEAR(back.y, sp.y, 0.02f) << d;
    }
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - t.position(), t.forward()), cam->nearClip, 1e-4);
  }
  Vec3 w = cam->screenToWorldPoint({333, 222, 12});
  Vec3 s = cam->worldToScreenPoint(w);
  EXPECT_NEAR(s.x, 333, 0.02f);
  EXPECT_NEAR(s.y, 222, 0.02f);
  EXPECT_NEAR(s.z, 12, 1e-3);
}

TEST_F(RenderFixture, MainCameraIsFirstEnabledTaggedCamera) {
  Camera* a = camera({0, 0, 0}, {0, 0, 0});
  Camera* b = camera({0, 0, 0}, {0, 0, 0});
  Object* untagged = World::instance().createEmpty("Other");
  untagged->addComponent<Camera>();
  EXPECT_EQ(Camera::main(), a);
  a->setEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  b->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderFixture, VisibilityFollowsFrustumLayersAndEnabledOneFrameLate) {
  Camera* cam = camera({0, 1, 0}, {0, 0, 0});
  cam->cullingMask = ~(1 << 8);
  cam->farClip = 100;
  MeshRenderer* ahead = box({0, 1, 10});
  MeshRenderer* behind = box({0, 1, -10});
  MeshRenderer* tooFar = box({0, 1, 150});
  MeshRenderer* hiddenLayer = box({0, 1, 10}, 8);
  MeshRenderer* disabled = box({1, 1, 10});
  disabled->setEnabled(false);
  MeshRenderer* edge = box({0, 1, 0.0f});  // straddles the near plane: partly in view
  EXPECT_FALSE(ahead->isVisible());  // nothing rendered yet
  frame();
  EXPECT_TRUE(ahead->isVisible());
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(tooFar->isVisible());
  EXPECT_FALSE(hiddenLayer->isVisible());
  EXPECT_FALSE(disabled->isVisible());
  EXPECT_TRUE(edge->isVisible());
  // Moving into view shows up after the next render, not before.
  behind->transform().setPosition({0, 1, 20});
  EXPECT_FALSE(behind->isVisible());
  frame();
  EXPECT_TRUE(behind->isVisible());
  // No camera: nothing is visible.
  cam->setEnabled(false);
  frame();
  EXPECT_FALSE(ahead->isVisible());
  // Low quality shortens the draw distance.
  cam->setEnabled(true);
  ahead->transform().setPosition({0, 1, 80});
  frame();
  EXPECT_TRUE(ahead->isVisible());
  Quality::setLevel(0);
  frame();
  EXPECT_FALSE(ahead->isVisible());
}

TEST_F(RenderFixture, ParticleCountsFollowEmitRateLifetimeAndLimit) {
  Object* o = World::instance().createEmpty("Fx");
  o->setActive(false);
  auto* ps = o->addComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->emissionRate = 30;
  ps->startLifetime = {0.5f, 0.5f};
  ps->maxParticles = 100;
  o->setActive(true);
  EXPECT_FALSE(ps->isAlive());
  ps->emit(10);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_TRUE(ps->isAlive());
  for (int i = 0; i < 31; ++i) frame();  // past the lifetime: all gone, none emitted while stopped
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isAlive());
  ps->startLifetime = {10, 10};
  ps->play();
  for (int i = 0; i < 60; ++i) frame();  // one second at 30 per second
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  ps->emit(500);
  EXPECT_EQ(ps->particleCount(), 100);  // capped
  // Time scale 0 freezes ageing and emission.
  ps->clear();
  Time::setTimeScale(0);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(ps->particleCount(), 0);
  Time::setTimeScale(1);
  ps->stop();
  // Re-aiming live particles.
  ps->emit(3);
  std::vector<Particle> buf(256);
  int n = ps->getParticles(buf.data(), 256);
  ASSERT_EQ(n, 3);
  for (int i = 0; i < n; ++i) buf[i].velocity = {0, 0, 0};
  buf[0].remainingLifetime = 0.001f;
  ps->setParticles(buf.data(), n);
  frame();
  EXPECT_EQ(ps->particleCount(), 2);
  EXPECT_EQ(ps->particles()[0].velocity, Vec3(0));
  // Low quality emits half.
  ps->clear();
  Quality::setLevel(0);
  ps->emit(10);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(RenderFixture, InputEdgesLastOneFrameAndPressReleaseInOneFrameShowsBoth) {
  Input::injectKey("w", true);
  Input::injectMouseButton(0, true);
  frame();
  EXPECT_TRUE(Input::key("W"));
  EXPECT_TRUE(Input::keyDown("w"));
  EXPECT_TRUE(Input::mouseButtonDown(0));
  frame();
  EXPECT_TRUE(Input::key("w"));
  EXPECT_FALSE(Input::keyDown("w"));
  Input::injectKey("w", false);
  Input::injectKey("space", true);
  Input::injectKey("space", false);
  frame();
  EXPECT_FALSE(Input::key("w"));
  EXPECT_TRUE(Input::keyUp("w"));
  EXPECT_TRUE(Input::keyDown("space"));
  EXPECT_TRUE(Input::keyUp("space"));
  EXPECT_FALSE(Input::key("space"));
  EXPECT_EQ(Input::scancodeFromName("left shift"), Input::scancodeFromName("Left Shift"));
  EXPECT_EQ(Input::scancodeFromName("no such key"), -1);
  EXPECT_FALSE(Input::key("no such key"));
  // Touch phases: began, stationary, moved, ended (for one frame), then gone.
  Input::injectTouch(7, {10, 10}, TouchPhase::Began);
  frame();
  ASSERT_EQ(Input::touches().size(), 1u);
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
  frame();
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
  Input::injectTouch(7, {30, 15}, TouchPhase::Moved);
  frame();
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(Input::touches()[0].deltaPosition, Vec2(20, 5));
  Input::injectTouch(7, {30, 15}, TouchPhase::Ended);
  frame();
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
  frame();
  EXPECT_TRUE(Input::touches().empty());
  // Gamepad axes are clamped; the window size is the configured one when headless.
  Input::injectGamepadAxis("leftx", 3.0f);
  frame();
  EXPECT_EQ(Input::gamepadAxis("leftx"), 1.0f);
  EXPECT_EQ(Input::windowWidth(), 800);
  EXPECT_EQ(Input::windowHeight(), 600);
}

TEST(MeshDataTest, PrimitivesFaceOutwardAndBadMeshesAreRefused) {
  for (PrimitiveMesh k : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder}) {
    const MeshData& m = MeshData::primitive(k);
    ASSERT_FALSE(m.indices.empty());
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
           c = m.vertices[m.indices[i + 2]].position;
      if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << static_cast<int>(k);
  }
  EXPECT_EQ(MeshData::primitive(PrimitiveMesh::Capsule).bounds.max.y, 1.0f);
  EXPECT_EQ(MeshData::primitive(PrimitiveMesh::Plane).bounds.max.x, 5.0f);
  MeshData out;
  EXPECT_TRUE(MeshData::fromTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1}, out));
  EXPECT_EQ(out.triangleCount(), 1u);
  EXPECT_GT(out.vertices[0].normal.y, 0.99f);
  EXPECT_FALSE(MeshData::fromTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, out));
  EXPECT_FALSE(MeshData::fromTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, out));
  EXPECT_TRUE(out.indices.empty());
}

TEST(FontAtlasTest, LayoutMeasuresLinesAndAligns) {
  const FontAtlas& f = FontAtlas::instance();
  if (!f.ok()) GTEST_SKIP() << "DejaVu Sans not installed";
  TextLayout one = f.layout("Health", 0, 1);
  TextLayout two = f.layout("Health\nHP", 1, 1);
  EXPECT_GT(one.width, 1.0f);
  EXPECT_FLOAT_EQ(one.height, 1.0f);
  EXPECT_FLOAT_EQ(two.height, 2.0f);
  EXPECT_FLOAT_EQ(two.width, one.width);
  // Centred second line starts to the right of the left edge.
  EXPECT_GT(two.quads[6].min.x, 0.2f);
  // Unknown characters still produce a glyph ('?'), malformed UTF-8 does not crash.
  EXPECT_EQ(f.layout("\xe4\xb8\xad", 0, 1).quads.size(), 1u);
  EXPECT_EQ(f.layout("\xff\xfe", 0, 1).quads.size(), 2u);
}

// Draws a frame on a real GL context when one can be had (Xvfb or SDL's offscreen driver).
TEST(RenderGLTest, DrawsUnlitBoxInTheMiddleAndWritesScreenshot) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  EngineConfig cfg;
  cfg.headless = false;
  cfg.windowWidth = 320;
  cfg.windowHeight = 240;
  cfg.vsync = false;
  const std::string shot = testing::TempDir() + "render_gl_test.png";
  std::remove(shot.c_str());
  cfg.screenshotPath = shot;
  Engine engine(cfg);
  installRenderModule(engine);
  auto* rm = engine.module<RenderModule>();
  if (!rm->hasGL()) GTEST_SKIP() << "no GL context here";
  Object* camObj = World::instance().createEmpty("Cam");
  camObj->setTag("MainCamera");
  auto* cam = camObj->addComponent<Camera>();
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = {0, 0, 1, 1};
  Object* b = World::instance().createEmpty("Box");
  b->transform().setPosition({0, 0, 5});
  auto* mr = b->addComponent<MeshRenderer>();
  mr->material.color = {1, 0, 0, 1};
  mr->material.unlit = true;
  int passRuns = 0;
  rm->addOverlayPass(10, [&] { ++passRuns; });
  engine.frame(1.0f / 60);
  EXPECT_EQ(passRuns, 1);
  EXPECT_TRUE(rm->screenshotDone());
  std::ifstream png(shot, std::ios::binary);
  ASSERT_TRUE(png.good());
  char magic[4] = {};
  png.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  // The box faces the camera (so culling and winding agree): red in the middle, background at the corner.
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 320);
  const unsigned char* mid = px + ((h / 2) * w + w / 2) * 4;
  const unsigned char* corner = px + (2 * w + 2) * 4;
  EXPECT_GT(mid[0], 200);
  EXPECT_LT(mid[2], 50);
  EXPECT_LT(corner[0], 50);
  EXPECT_GT(corner[2], 200);
  stbi_image_free(px);
  EXPECT_GE(rm->stats().drawCalls, 1);
  EXPECT_EQ(rm->stats().instances, 1);
  EXPECT_TRUE(mr->isVisible());
}


// One lit frame (textures, a shadowing sun, a point light, fog, an unlit box) drawn on the desktop
// core context or on OpenGL ES 3.0; the RGBA pixels, or nothing when it could not be drawn
// (`opened` tells whether the window and its context could be had at all).
std::vector<unsigned char> drawLitScene(bool gles, int& w, int& h, bool& opened) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  EngineConfig cfg;
  cfg.headless = false;
  cfg.gles = gles;
  cfg.windowWidth = 320;
  cfg.windowHeight = 240;
  cfg.vsync = false;
  const std::string shot = testing::TempDir() + (gles ? "render_gles.png" : "render_core.png");
  std::remove(shot.c_str());
  cfg.screenshotPath = shot;
  std::vector<unsigned char> out;
  {
    Engine engine(cfg);
    installRenderModule(engine);
    auto* rm = engine.module<RenderModule>();
    opened = rm->hasWindow();
    if (!rm->hasGL()) return out;
    Object* camObj = World::instance().createEmpty("Cam");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0, 3, -7});
    camObj->transform().setEulerAngles({20, 0, 0});
    camObj->addComponent<Camera>()->backgroundColor = {0.4f, 0.5f, 0.7f, 1};
    Object* sun = World::instance().createEmpty("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    auto* sl = sun->addComponent<Light>();
    sl->type = LightType::Directional;
    Object* lamp = World::instance().createEmpty("Lamp");
    lamp->transform().setPosition({2, 1.5f, 1});
    auto* pl = lamp->addComponent<Light>();
    pl->color = {1, 0.6f, 0.3f, 1};
    pl->range = 6;
    auto add = [](const char* name, Vec3 pos, Vec3 scale, TextureKind tex, Color c, bool unlit) {
      Object* o = World::instance().createEmpty(name);
      o->transform().setPosition(pos);
      o->transform().setLocalScale(scale);
      auto* mr = o->addComponent<MeshRenderer>();
      mr->material.texture = tex;
      mr->material.color = c;
      mr->material.unlit = unlit;
    };
    add("Ground", {0, -0.5f, 5}, {20, 1, 20}, TextureKind::Concrete, {0.8f, 0.8f, 0.8f, 1}, false);
    add("Crate", {-1.5f, 0.5f, 2}, {1, 1, 1}, TextureKind::Planks, {0.9f, 0.6f, 0.3f, 1}, false);
    add("Wall", {1.5f, 1, 4}, {2, 2, 0.5f}, TextureKind::Bricks, {0.8f, 0.3f, 0.2f, 1}, false);
    add("Beacon", {0, 0.5f, 8}, {0.5f, 0.5f, 0.5f}, TextureKind::None, {0, 1, 0, 1}, true);
    engine.frame(1.0f / 60);
    if (!rm->screenshotDone()) return out;
  }
  int n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  if (px) out.assign(px, px + w * h * 4);
  stbi_image_free(px);
  return out;
}

// The phone's path (OpenGL ES 3.0 and the shaders' ES dialect) draws what the desktop path draws.
TEST(RenderGLTest, OpenGLESPictureMatchesTheCoreOne) {
  int wc = 0, hc = 0, we = 0, he = 0;
  bool coreOpened = false, esOpened = false;
  const std::vector<unsigned char> core = drawLitScene(false, wc, hc, coreOpened);
  if (!coreOpened) GTEST_SKIP() << "no GL context here";
  ASSERT_FALSE(core.empty()) << "the core context opened but drew no picture";
  const std::vector<unsigned char> es = drawLitScene(true, we, he, esOpened);
  if (!esOpened) GTEST_SKIP() << "no OpenGL ES context here";
  ASSERT_FALSE(es.empty()) << "the OpenGL ES context opened but drew no picture";
  ASSERT_EQ(wc, we);
  ASSERT_EQ(hc, he);
  // The scene drew something on both (sky, ground and boxes differ), and the two agree to within
  // rounding: a small mean difference and almost no pixel far off.
  long sum = 0, far = 0, distinct = 0;
  for (size_t i = 0; i < core.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      const int d = std::abs(int(core[i + k]) - int(es[i + k]));
      sum += d;
      worst = std::max(worst, d);
    }
    if (worst > 24) ++far;
    int fromCorner = 0;
    for (int k = 0; k < 3; ++k) fromCorner = std::max(fromCorner, std::abs(int(core[i + k]) - int(core[k])));
    if (fromCorner > 30) ++distinct;
  }
  const size_t pixels = core.size() / 4;
  EXPECT_GT(distinct, static_cast<long>(pixels / 4)) << "the scene barely differs from the sky";
  EXPECT_LT(static_cast<double>(sum) / (pixels * 3), 2.0) << "mean difference per channel";
  EXPECT_LT(far, static_cast<long>(pixels / 200)) << far << " of " << pixels << " pixels differ by more than 24";
}

}  // namespace
}  // namespace eng
