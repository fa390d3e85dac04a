/*
 * Runs the UI's share of each frame and connects its drawing to the renderer. beginFrame moves
 * from animation through layout and pointer delivery to touch sampling, while drawing happens
 * later, in an overlay pass. The module works on static state in UI and TouchInput, so it resets
 * that state when built and drops captures and drawing when destroyed.
 */
#include "platform/ui/UIModule.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImGuiLayer.h"
#include "platform/ui/PanelAnimator.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"

namespace eng {
namespace {

class UIModule final : public Module {
 public:
  explicit UIModule(UIOptions o) : options_(o) {
    TouchInput::reset();
    TouchInput::setDeviceInputEnabled(true);
    UI::releasePointers();
  }
  ~UIModule() override {
    // The render module may already be gone, or no pass may have been added in a headless run.
    if (passId_ && RenderModule::current()) RenderModule::current()->removeOverlayPass(passId_);
    UI::releasePointers();
    UI::setDrawingEnabled(false);
  }
  const char* name() const override { return "ui"; }

  // The order matters: devices are sampled before pointers read them, and layout runs after the
  // animators and before the hit tests, which need current rectangles. The touch controls feed
  // their input before TouchInput::sample merges it, and the down bindings run last.
  void beginFrame() override {
    hookRenderer();
    if (options_.sampleDevices) Input::beginFrame();
    PanelAnimator::stepAll(Time::unscaledDeltaTime());
    UI::layout();
    UI::processPointers();
    TouchButton::feedAll();
    TouchStick::feedAll();
    TouchLookArea::feedAll();
    TouchInput::sample();
    TouchButton::fireDownBindings();
  }

  void sceneUnloading() override { UI::releasePointers(); }

 private:
  // With a GL window the UI draws in an after-scene pass, building its draw lists there so that
  // everything changed up to the render phase is on screen this frame.
  void hookRenderer() {
    // Called every frame, so the pass is added once, in the first frame that finds a render module
    // with GL.
    if (passId_) return;
    RenderModule* rm = RenderModule::current();
    if (!rm || !rm->hasGL()) return;
    UI::setDrawingEnabled(true);
    passId_ = rm->addOverlayPass(100, [] {
      // Tried on each draw; when it fails, this frame's UI is skipped.
      if (!ImGuiLayer::instance().initGL()) return;
      UI::buildDrawLists(Time::unscaledDeltaTime());
      ImGuiLayer::instance().renderGL();
    });
  }

  UIOptions options_;
  // Zero means no pass has been added yet.
  int passId_ = 0;
};

}  // namespace

void installUIModule(Engine& engine, UIOptions options) {
  // Referencing the classes keeps their registration in a static link.
  for (const ComponentClass* c :
       {&Canvas::staticClass(), &UIRect::staticClass(), &UIWidget::staticClass(), &UIText::staticClass(),
        &UIImage::staticClass(), &UIButton::staticClass(), &UIToggle::staticClass(), &UISlider::staticClass(),
        &PanelAnimator::staticClass(), &TouchButton::staticClass(), &TouchStick::staticClass(),
        &TouchLookArea::staticClass()})
    (void)c;
  engine.addModule(std::make_unique<UIModule>(options), kUIModuleOrder);
}

}  // namespace eng
