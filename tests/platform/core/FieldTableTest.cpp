// The class table's own check: each fault names the field (nested records too) and what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentClass.h"

namespace {

// A class table with one fault of each kind.
struct FaultyRecord {
  // Lies outside the 0..1 declared below, which makes it the fault found inside a nested record.
  float width = 5.0f;
  static void describe(eng::RecordBuilder<FaultyRecord>& r) {
    r.field("width", &FaultyRecord::width, "width of the strip").unit("m").range(0, 1);
  }
};
class FaultyTable : public eng::Component {
 public:
  const eng::ComponentClass& componentClass() const override {
    // Built from describe on the first call and then shared by later calls.
    static const eng::ComponentClass c = eng::buildComponentClass<FaultyTable, eng::Component>("FaultyTable");
    return c;
  }
  float speed = 4.0f;
  int count = 3;
  std::string label;
  std::vector<FaultyRecord> strips;
  static void describe(eng::ClassBuilder<FaultyTable>& c) {
    c.field("speed", &FaultyTable::speed, "how fast it goes").unit("metres per second");
    c.field("count", &FaultyTable::count, "how many").range(5, 10);
    // Carries two faults at once: the help text is left out, and a range is put on a string.
    c.field("label", &FaultyTable::label).range(0, 1);
    c.field("strips", &FaultyTable::strips, "the strips");
  }
};

// Faults come in the order the fields are declared, with label giving two. The strips vector is
// empty, yet its record is checked too: the default of 5 comes from the record type, and "[]" in
// the path stands for any element.
TEST(FieldTable, FaultsNameTheFieldAndWhatIsWrong) {
  FaultyTable t;
  EXPECT_EQ(t.componentClass().tableFaults(),
            (std::vector<std::string>{
                "FaultyTable.speed: unknown unit \"metres per second\"",
                "FaultyTable.count: default 3 outside 5..10",
                "FaultyTable.label: no help text",
                "FaultyTable.label: a range on a field that is not a number",
                "FaultyTable.strips[].width: default 5 outside 0..1",
            }));
}

}  // namespace
