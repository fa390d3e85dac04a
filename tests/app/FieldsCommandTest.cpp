// `torvane fields`: each field's type, default, unit, range and help come from the class table, the
// default from a default-constructed instance (a constructor's value counts, not only initializers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FieldsCommand.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentClass.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace {

// Checks the text of the fields listing on Strider, a small component made for this test, whose
// fields cover a number, an enum, a vector, a list and a reference. Its describe() supplies the
// help, units and ranges, and the defaults come from an instance. The command is then run by class
// name for its exit codes.
enum class Gait { Walk, Run };
}  // namespace
TORVANE_ENUM(Gait, "Walk", "Run")

namespace {
class Strider : public eng::Component {
 public:
  // Overrides the initializer's 0.5, so the listing must say 1.5; a default taken from the
  // initializer would show here.
  Strider() { stride = 1.5f; }
  const eng::ComponentClass& componentClass() const override {
    // Static, so that every call returns the same class object.
    static const eng::ComponentClass c = eng::buildComponentClass<Strider, eng::Component>("Strider");
    return c;
  }
  float stride = 0.5f;
  int legs = 2;
  Gait gait = Gait::Run;
  eng::Vec3 offset{0, 1, 0};
  std::vector<float> pauses;
  eng::Ref<eng::Object> target;
  static void describe(eng::ClassBuilder<Strider>& c) {
    c.field("stride", &Strider::stride, "length of one step").unit("m").range(0.1, 3);
    c.field("legs", &Strider::legs, "legs it walks on").range(1, 8);
    c.field("gait", &Strider::gait, "how it moves");
    c.field("offset", &Strider::offset, "where it is held").unit("m");
    c.field("pauses", &Strider::pauses, "rests along the way").unit("s");
    c.field("target", &Strider::target, "what it walks to");
  }
};

TEST(FieldsCommand, ListsEachFieldsTypeDefaultUnitRangeAndHelp) {
  eng::Engine engine;
  Strider s;
  // The whole text is compared, spacing included. Each column is as wide as its longest entry, so
  // a longer default or unit moves what follows it, and a dash marks a missing unit or range.
  EXPECT_EQ(fieldsText(s.componentClass()),
            "Strider\n"
            "  field   type             default    unit  range   help\n"
            "  stride  float            1.5        m     0.1..3  length of one step\n"
            "  legs    int              2          -     1..8    legs it walks on\n"
            "  gait    one of Walk|Run  Run        -     -       how it moves\n"
            "  offset  Vec3             [0, 1, 0]  m     -       where it is held\n"
            "  pauses  list of float    []         s     -       rests along the way\n"
            "  target  ref to object    none       -     -       what it walks to\n");
}

TEST(FieldsCommand, NamesAnUnknownClass) {
  eng::Engine engine;
  EXPECT_EQ(runFieldsCommand({"NoSuchComponent"}), 2);
  EXPECT_EQ(runFieldsCommand({"MineLight"}), 0);
}

}  // namespace
