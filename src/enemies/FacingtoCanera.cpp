#include "enemies/FacingtoCanera.h"

#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"

TORVANE_REGISTER_COMPONENT(FacingtoCanera)

void FacingtoCanera::describe(eng::ClassBuilder<FacingtoCanera>& c) {
  c.field("power", &FacingtoCanera::power, "fill fraction, 0..1");
  c.field("TotalPoint", &FacingtoCanera::TotalPoint, "the full value");
  c.field("hitpoint", &FacingtoCanera::hitpoint, "the value shown");
  c.field("TextPower", &FacingtoCanera::TextPower, "the text mesh showing hit points/total");
}

std::string FacingtoCanera::label(float hitPoints, float total) {
  if (hitPoints == 0) return {};
  return eng::fmt::general(hitPoints) + "/" + eng::fmt::general(total);
}

void FacingtoCanera::show(float hitPoints) {
  hitpoint = hitPoints;
  // A bar with no total reads empty rather than dividing by zero.
  power = TotalPoint != 0 ? hitpoint / TotalPoint : 0.0f;
  if (eng::TextMesh* t = TextPower.get()) t->setText(label(hitpoint, TotalPoint));
}

void FacingtoCanera::lateUpdate() {
  transform().setLocalScale({1, 1, power});
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const eng::Transform& ct = cam->transform();
  // The bar's length runs along the camera's left with its face toward the camera.
  transform().setRotation(eng::math::lookRotation(-ct.right(), -ct.forward()));
  if (eng::TextMesh* t = TextPower.get()) {
    t->transform().setRotation(eng::math::lookRotation(ct.forward(), ct.up()));
    // An empty bar shows nothing: the text's backing goes with it.
    t->gameObject().setActive(power > 0);
  }
}
