#pragma once
// References of the scope view: the overlay, the controls hidden while it shows, its zoom slider and
// the camera that draws the weapon model.
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"

struct Zoom {
  eng::Ref<eng::Object> Zoomimage;
  eng::Ref<eng::Object> MainMenu, Jump, garnade, Gun, MoveInput;
  eng::Ref<eng::Object> ZoomSlider;
  eng::Ref<eng::Camera> WeaponCamera;

  static void describe(eng::RecordBuilder<Zoom>& b) {
    b.field("Zoomimage", &Zoom::Zoomimage, "scope overlay");
    b.field("MainMenu", &Zoom::MainMenu, "control hidden while scoped");
    b.field("Jump", &Zoom::Jump, "control hidden while scoped");
    b.field("garnade", &Zoom::garnade, "control hidden while scoped");
    b.field("Gun", &Zoom::Gun, "control hidden while scoped");
    b.field("MoveInput", &Zoom::MoveInput, "control hidden while scoped");
    b.field("ZoomSlider", &Zoom::ZoomSlider, "scope zoom slider");
    b.field("WeaponCamera", &Zoom::WeaponCamera, "camera drawing the weapon model");
  }
};
