// Every component class's registered base chain agrees with its C++ bases: lookups by type
// (getComponent<T>, findObjectsOfType<T>) answer from the chain, so a class registered under the
// wrong parent would be found as the wrong thing.
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/ComponentClass.h"
#include "platform/core/Engine.h"

namespace {

TEST(ComponentClassChain, IsAAgreesWithTheLanguagesCastForEveryPairOfClasses) {
  eng::Engine engine;
  const auto classes = eng::ComponentClass::all();
  for (const eng::ComponentClass* cls : classes) {
    std::unique_ptr<eng::Component> c = cls->create();
    ASSERT_EQ(&c->componentClass(), cls) << cls->name << " made an instance of another class";
    for (const eng::ComponentClass* other : classes)
      EXPECT_EQ(cls->isA(*other), other->isInstance(*c)) << cls->name << " as " << other->name;
  }
}

}  // namespace
