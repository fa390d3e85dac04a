// Every declared field range of every component class in the game holds the field's own default:
// a range narrowed or shifted by mistake would refuse the value the code itself starts from.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentClass.h"
#include "platform/core/Engine.h"

namespace {

double numberAt(const eng::FieldDesc& f, void* owner, bool& numeric) {
  void* p = f.access(owner);
  numeric = true;
  switch (f.type->kind) {
    case eng::Kind::Int: return *static_cast<int*>(p);
    case eng::Kind::Float: return *static_cast<float*>(p);
    case eng::Kind::Double: return *static_cast<double*>(p);
    default: numeric = false; return 0;
  }
}

TEST(FieldRanges, EveryDeclaredRangeHoldsTheFieldsDefault) {
  eng::Engine engine;
  int checked = 0;
  for (const eng::ComponentClass* cls : eng::ComponentClass::all()) {
    std::unique_ptr<eng::Component> c = cls->create();
    cls->forEachField([&](const eng::FieldDesc& f) {
      if (!f.hasRange) return;
      bool numeric = false;
      const double v = numberAt(f, c.get(), numeric);
      ASSERT_TRUE(numeric) << cls->name << "." << f.name << ": a range on a field that is not a number";
      EXPECT_TRUE(v >= f.min && v <= f.max)
          << cls->name << "." << f.name << " = " << v << " outside " << f.min << ".." << f.max;
      ++checked;
    });
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// Every field of every component class says what it is: a help text, a unit from the one list
// when it has one, and a default inside its range, fields of nested records included.
TEST(FieldTable, EveryFieldHasHelpAKnownUnitAndADefaultInRange) {
  eng::Engine engine;
  for (const eng::ComponentClass* cls : eng::ComponentClass::all())
    for (const std::string& fault : cls->tableFaults()) ADD_FAILURE() << fault;
}

}  // namespace
