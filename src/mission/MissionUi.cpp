/*
 * Wraps widget, audio and host calls behind static functions that hold no state of their own. The
 * widget calls take an object handle, look the component up anew through widget(), and do nothing
 * or return a neutral value when it is absent. Panels fall back to plain activation, and the
 * colour correction is looked up on the main camera instead.
 */
#include "mission/MissionUi.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/host/Network.h"
#include "platform/render/Camera.h"
#include "platform/ui/PanelAnimator.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"

namespace {
template <class W>
W* widget(const eng::Ref<eng::Object>& obj) {
  // Null covers both an empty handle and an object without a W, so callers need one check.
  return obj ? obj->getComponent<W>() : nullptr;
}
}  // namespace

void MissionUi::setActive(const eng::Ref<eng::Object>& obj, bool on) {
  if (obj) obj->setActive(on);
}
bool MissionUi::isActive(const eng::Ref<eng::Object>& obj) {
  return obj && obj->activeSelf();
}

void MissionUi::setText(const eng::Ref<eng::Object>& label, std::string_view text) {
  if (auto* t = widget<eng::UIText>(label)) t->text = std::string(text);
}
std::string MissionUi::text(const eng::Ref<eng::Object>& label) {
  auto* t = widget<eng::UIText>(label);
  // An absent label reads as empty text, so a caller can't tell it from a blank one.
  return t ? t->text : std::string();
}
void MissionUi::setTextColor(const eng::Ref<eng::Object>& label, const eng::Color& c) {
  if (auto* t = widget<eng::UIText>(label)) t->color = c;
}
eng::Color MissionUi::textColor(const eng::Ref<eng::Object>& label) {
  auto* t = widget<eng::UIText>(label);
  return t ? t->color : eng::Color::white();
}

void MissionUi::setFill(const eng::Ref<eng::Object>& image, float amount) {
  // Keeps the fill within 0 to 1, so a ratio such as 1.3 shows as a full image.
  if (auto* i = widget<eng::UIImage>(image)) i->setFillAmount(std::clamp(amount, 0.0f, 1.0f));
}
float MissionUi::fill(const eng::Ref<eng::Object>& image) {
  auto* i = widget<eng::UIImage>(image);
  return i ? i->fillAmount : 0.0f;
}
void MissionUi::setImageEnabled(const eng::Ref<eng::Object>& image, bool on) {
  if (auto* i = widget<eng::UIImage>(image)) i->setEnabled(on);
}
bool MissionUi::imageEnabled(const eng::Ref<eng::Object>& image) {
  auto* i = widget<eng::UIImage>(image);
  return i && i->enabled();
}
void MissionUi::setImageColor(const eng::Ref<eng::Object>& image, const eng::Color& c) {
  if (auto* i = widget<eng::UIImage>(image)) i->color = c;
}

void MissionUi::setSliderValue(const eng::Ref<eng::Object>& slider, float value) {
  if (auto* s = widget<eng::UISlider>(slider)) s->setValue(value);
}
float MissionUi::sliderValue(const eng::Ref<eng::Object>& slider) {
  auto* s = widget<eng::UISlider>(slider);
  return s ? s->value : 0.0f;
}
void MissionUi::onSliderChanged(const eng::Ref<eng::Object>& slider, std::function<void(float)> fn) {
  // Adds to the slider's listeners instead of replacing them, so repeated registration would run
  // repeated callbacks; without a slider fn is dropped.
  if (auto* s = widget<eng::UISlider>(slider)) s->addListener(std::move(fn));
}

// A panel without an animator simply appears and disappears.
void MissionUi::panelIn(const eng::Ref<eng::Object>& panel) {
  // An empty handle also lands in the else branch, where setActive skips it.
  if (auto* a = widget<eng::PanelAnimator>(panel))
    a->moveIn(false);
  else
    setActive(panel, true);
}
void MissionUi::panelOut(const eng::Ref<eng::Object>& panel) {
  if (auto* a = widget<eng::PanelAnimator>(panel))
    a->moveOut(false);
  else
    setActive(panel, false);
}
void MissionUi::setAutoAnimation(bool on) {
  eng::UIAnimation::setAutoAnimation(on);
}

void MissionUi::setListenerVolume(float volume) {
  eng::Audio::setListenerVolume(volume);
}
void MissionUi::pauseMusic(const eng::Ref<eng::Object>& music) {
  if (auto* a = widget<eng::AudioSource>(music)) a->pause();
}
void MissionUi::playMusicFromStart(const eng::Ref<eng::Object>& music) {
  if (auto* a = widget<eng::AudioSource>(music)) {
    // Stopping before playing makes the track begin anew; unpauseMusic is the call that resumes a
    // paused one.
    a->stop();
    a->play();
  }
}
void MissionUi::unpauseMusic(const eng::Ref<eng::Object>& music) {
  if (auto* a = widget<eng::AudioSource>(music)) a->unPause();
}
bool MissionUi::musicPlaying(const eng::Ref<eng::Object>& music) {
  auto* a = widget<eng::AudioSource>(music);
  return a && a->isPlaying();
}

void MissionUi::setColorCorrection(bool on) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  // The effect is found by its component name and switched through the base class, so no header
  // for it is needed here.
  if (eng::Component* cc = cam->gameObject().getComponent("ColorCorrection")) cc->setEnabled(on);
}

bool MissionUi::networkReachable() {
  return eng::Network::reachable();
}
