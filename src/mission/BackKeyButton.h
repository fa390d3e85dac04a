#pragma once
// Clicks this object's button when the back key (Esc on a desktop, the back control on a phone)
// goes down: the pause button opens the pause panel, the resume button closes it. One click per
// key press, by the topmost such button (one covered by an open panel lets the press pass).
#include <cstdint>

#include "platform/core/Component.h"

class BackKeyButton : public eng::Component {
  TORVANE_COMPONENT(BackKeyButton, eng::Component)

 public:
  static void describe(eng::ClassBuilder<BackKeyButton>& c);
  void update() override;

 private:
  bool onTop() const;
  static inline uint64_t handledFrame_ = UINT64_MAX;
};
