/*
 * Measures the distance from the main camera to its own object on each update and switches the
 * health bar by it; a separate query tests a point against the view.
 */
#include "enemies/EnemyVisible.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

TORVANE_REGISTER_COMPONENT(EnemyVisible)

void EnemyVisible::describe(eng::ClassBuilder<EnemyVisible>& c) {
  c.field("HealthBar", &EnemyVisible::HealthBar, "shown only while the camera is near");
  c.field("showDistance", &EnemyVisible::showDistance, "shown closer than this").unit("m").range(0, 10000);
}

void EnemyVisible::awake() {
  Target = &gameObject();
  if (eng::Object* m = eng::World::instance().find("Main Camera")) mainCamera = m->getComponent<eng::Camera>();
}

void EnemyVisible::update() {
  eng::Camera* cam = mainCamera.get();
  eng::Object* t = Target.get();
  if (!cam || !t) return;
  playerDistance = glm::distance(cam->transform().position(), t->transform().position());
  eng::Object* bar = HealthBar.get();
  if (!bar) return;
  // The comparison is strict: at exactly 15 m, with the default distance, the bar is hidden.
  const bool show = playerDistance < showDistance;
  if (bar->activeSelf() != show) bar->setActive(show);
}

bool EnemyVisible::I_Can_See(const eng::Vec3& point) const {
  eng::Camera* cam = mainCamera.get();
  if (!cam) return false;
  const eng::Vec3 v = cam->worldToViewportPoint(point);
  // Viewport coordinates run from 0 to 1 across the view; the depth test is needed because a point
  // behind the camera can also project into that range.
  return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0;
}
