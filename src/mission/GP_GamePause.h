/*
 * Plain data, registered by name, that joins the pause panel's handles with the object playing the
 * music.
 */
#pragma once
// References of the pause panel and the mission music.
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

struct GP_GamePause {
  // The children listed in this field's description have no handles of their own here.
  eng::Ref<eng::Object> Pause;
  eng::Ref<eng::Object> hint;
  eng::Ref<eng::Object> music;

  static void describe(eng::RecordBuilder<GP_GamePause>& b) {
    b.field("Pause", &GP_GamePause::Pause,
            "pause panel (child \"Panel\" with \"BOTTOM\", \"BOTTOM_withoutnet\")");
    b.field("hint", &GP_GamePause::hint, "hint label");
    b.field("music", &GP_GamePause::music, "object with the mission music's audio source");
  }
};
