#pragma once
// Text placed in the world (clocks, health bars over heads). Lies in the object's XY plane and
// reads correctly from a camera looking along the object's +Z axis. DejaVu Sans glyphs.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
  TORVANE_COMPONENT(TextMesh, eng::Component)

 public:
  std::string text;
  Color color = Color::white();
  float characterSize = 0.25f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  float lineSpacing = 1;

  static void describe(ClassBuilder<TextMesh>& c);
  void onEnable() override;
  void onDisable() override;
  ~TextMesh() override;

  void setText(std::string t) { text = std::move(t); }
  static const std::vector<TextMesh*>& all();

 private:
  int slot_ = -1;
};

}  // namespace eng

TORVANE_ENUM(eng::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
             "LowerLeft", "LowerCenter", "LowerRight")
TORVANE_ENUM(eng::TextAlignment, "Left", "Center", "Right")
