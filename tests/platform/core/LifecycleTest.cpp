// Lifecycle order within a frame and across activation changes.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/core/Time.h"

using namespace coretest;
using eng::World;

namespace {
// Returns the journal and empties it, so each expectation covers just the calls made since the
// previous take.
std::vector<std::string> take() {
  auto j = journal();
  journal().clear();
  return j;
}
using V = std::vector<std::string>;
}  // namespace

TEST(Lifecycle, OrderWithinFirstFrames) {
  EngineFixture f;
  // The same length as the frames run below, so each frame holds exactly one fixed step and the
  // expected lists are exact.
  eng::Time::state().fixedDeltaTime = 1.0f / 60.0f;
  f.make("A", "a");
  EXPECT_EQ(take(), (V{"a:awake", "a:enable"}));  // at creation, before any frame
  f.frames(1);
  EXPECT_EQ(take(), (V{"a:start", "a:fixed", "a:update", "a:late"}));
  f.frames(1);
  EXPECT_EQ(take(), (V{"a:fixed", "a:update", "a:late"}));
}

// Awake is put off until the first activation and then never repeated; later switches give only
// enable and disable.
TEST(Lifecycle, CreatedWhileInactiveGetsNothingUntilActivated) {
  EngineFixture f;
  eng::Object* o = f.make("A", "a", /*active=*/false);
  f.frames(2);
  EXPECT_TRUE(take().empty());
  o->setActive(true);
  EXPECT_EQ(take(), (V{"a:awake", "a:enable"}));
  o->setActive(true);  // already active: nothing
  EXPECT_TRUE(take().empty());
  o->setActive(false);
  EXPECT_EQ(take(), (V{"a:disable"}));
  o->setActive(true);
  EXPECT_EQ(take(), (V{"a:enable"}));  // awake only once
}

TEST(Lifecycle, DisabledComponentIsAwokenButNotStartedOrUpdated) {
  EngineFixture f;
  // Assembled by hand because make would activate the object before the component could be
  // disabled.
  eng::Object* o = World::instance().createEmpty("A");
  o->setActive(false);
  auto* r = o->addComponent<Recorder>();
  r->label = "a";
  r->setEnabled(false);
  o->setActive(true);
  // Awake follows the object's activation, while enable also needs the component's own flag.
  EXPECT_EQ(take(), (V{"a:awake"}));
  f.frames(2);
  EXPECT_TRUE(take().empty());
  r->setEnabled(true);
  EXPECT_EQ(take(), (V{"a:enable"}));
  f.frames(1);
  EXPECT_EQ(take().front(), "a:start");
}

// The state in the hierarchy is an object's own flag combined with that of its ancestors.
// Switching the parent changes what the children receive but not their own flags.
TEST(Lifecycle, ActivationCascadesThroughChildren) {
  EngineFixture f;
  eng::Object* parent = f.make("P", "p");
  eng::Object* child = f.make("C", "c", true, parent);
  eng::Object* grandchild = f.make("G", "g", false, child);
  take();
  parent->setActive(false);
  // The grandchild is missing because it was never enabled, so it has nothing to disable.
  EXPECT_EQ(take(), (V{"p:disable", "c:disable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  grandchild->setActive(true);  // parent chain inactive: no callbacks yet
  EXPECT_TRUE(take().empty());
  parent->setActive(true);
  // For p and c this is a return and gives only enable; g becomes active for the first time, so
  // its awake comes now.
  EXPECT_EQ(take(), (V{"p:enable", "c:enable", "g:awake", "g:enable"}));
}

// destroy only marks the object; the removal at the end of the frame takes its children and
// components along, and handles to any of them then read as none.
TEST(Lifecycle, DestroyIsDeferredToEndOfFrameAndHandlesReadNone) {
  EngineFixture f;
  eng::Object* o = f.make("A", "a");
  eng::Object* child = f.make("B", "b", true, o);
  eng::Ref<eng::Object> ref(o), childRef(child);
  eng::Ref<Recorder> comp(o->getComponent<Recorder>());
  f.frames(1);
  take();
  World::instance().destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame ends
  // Called directly instead of running a frame, so no update entries mix with the ones expected
  // next.
  World::instance().endOfFrame();
  // The whole subtree is disabled first, and only then do the destroy calls run, parent before
  // child in both passes.
  EXPECT_EQ(take(), (V{"a:disable", "b:disable", "a:destroy", "b:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(comp);
  EXPECT_EQ(comp.get(), nullptr);
  EXPECT_EQ(World::instance().find("A"), nullptr);
}

TEST(Lifecycle, AHandleSlotReusedAfterADestroyDoesNotReachTheNewOccupant) {
  struct Thing : eng::Entity {};
  auto* first = new Thing;
  const eng::Ref<Thing> old(first);
  // Copied now, since first can no longer be read once it is deleted.
  const eng::HandleId oldId = first->handle();
  delete first;
  auto* second = new Thing;
  // The case depends on this: if the new object took another slot, the old handle reading none
  // would prove nothing about reuse.
  ASSERT_EQ(second->handle().index, oldId.index);  // the freed slot is taken again
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(eng::Ref<Thing>(second).get(), second);
  delete second;
}

// A failed conversion must not run the operation at all, so counted stays 0 after "many". The
// number 3 and the text "2" both convert, giving 3 + 2 = 5.
TEST(Lifecycle, AnOperationReportsFailureWhenItsArgumentCannotBeConverted) {
  EngineFixture f;
  auto* r = f.make("A", "a")->getComponent<Recorder>();
  EXPECT_FALSE(r->callOperation("Count", eng::Value("many")));
  EXPECT_EQ(r->counted, 0);
  EXPECT_TRUE(r->callOperation("Count", eng::Value(3)));
  EXPECT_TRUE(r->callOperation("Count", eng::Value("2")));
  EXPECT_EQ(r->counted, 5);
  EXPECT_FALSE(r->callOperation("NoSuchOperation"));
}

TEST(Lifecycle, FindSeesActiveObjectsOnlyUnlessAsked) {
  EngineFixture f;
  eng::Object* o = f.make("Hidden", "h", false);
  EXPECT_EQ(World::instance().find("Hidden"), nullptr);
  EXPECT_EQ(World::instance().find("Hidden", true), o);
  o->setActive(true);
  EXPECT_EQ(World::instance().find("Hidden"), o);
}

TEST(Lifecycle, LookupsByTypeInChildrenAndParents) {
  EngineFixture f;
  eng::Object* root = World::instance().createEmpty("Root");
  eng::Object* mid = f.make("Mid", "m", false, root);
  eng::Object* leaf = f.make("Leaf", "l", true, mid);
  // The leaf has its own flag set but sits under the inactive mid, so it is passed over as well.
  EXPECT_EQ(root->getComponentInChildren<Recorder>(), nullptr);  // mid inactive
  EXPECT_EQ(root->getComponentInChildren<Recorder>(true), mid->getComponent<Recorder>());
  EXPECT_EQ(root->getComponentsInChildren<Recorder>(true).size(), 2u);
  // The search upwards starts at the object itself, so the leaf's own recorder wins over the one
  // on mid.
  EXPECT_EQ(leaf->getComponentInParent<Recorder>(true), leaf->getComponent<Recorder>());
  EXPECT_EQ(&leaf->root(), root);
}

namespace coretest {
// A class registered under Recorder: found as one.
class Echo : public Recorder {
  // Names Recorder as the parent class, which is what lets a lookup for Recorder return an Echo
  // too.
  TORVANE_COMPONENT(Echo, coretest::Recorder)
};
TORVANE_REGISTER_COMPONENT(Echo)
}  // namespace coretest

// findObjectsOfType answers from the live components by class; its list must be the one a walk
// of the tree gives (the tree's order, an object's own components before its children's), through
// additions, reparenting, deactivation and destruction.
TEST(Lifecycle, FindObjectsOfTypeListsWhatAWalkOfTheTreeFindsInItsOrder) {
  EngineFixture f;
  World& w = World::instance();
  // Compares the fast answer with a fresh walk from the roots on every call, so each expectation
  // below also checks the two against each other.
  auto labels = [&](bool inactive) {
    V out;
    for (Recorder* r : w.findObjectsOfType<Recorder>(inactive)) out.push_back(r->label);
    V walk;
    for (eng::Object* root : w.roots())
      for (Recorder* r : root->getComponentsInChildren<Recorder>(inactive)) walk.push_back(r->label);
    EXPECT_EQ(out, walk);
    return out;
  };
  eng::Object* a = w.createEmpty("A");
  eng::Object* a1 = f.make("A1", "a1", true, a);
  eng::Object* a2 = f.make("A2", "a2", true, a);
  a2->addComponent<Echo>()->label = "a2echo";
  eng::Object* b = f.make("B", "b", true);
  f.make("C", "c", false);
  a->addComponent<Recorder>()->label = "a";  // added last, listed before its children's
  EXPECT_EQ(labels(false), (V{"a", "a1", "a2", "a2echo", "b"}));
  EXPECT_EQ(labels(true), (V{"a", "a1", "a2", "a2echo", "b", "c"}));
  EXPECT_EQ(w.findObjectsOfType<Echo>().size(), 1u);

  // As a child of A1, b is now listed right after it and before a2.
  b->transform().setParent(&a1->transform(), false);
  EXPECT_EQ(labels(false), (V{"a", "a1", "b", "a2", "a2echo"}));
  // Takes b out of the list as well, since it now sits beneath a1.
  a1->setActive(false);
  EXPECT_EQ(labels(false), (V{"a", "a2", "a2echo"}));
  a1->setActive(true);
  w.destroy(a2);
  f.frames(1);
  EXPECT_EQ(labels(false), (V{"a", "a1", "b"}));
  EXPECT_TRUE(w.findObjectsOfType<Echo>().empty());
  b->transform().setParent(nullptr, false);
  // Back at the top level, b goes behind the existing roots and so comes after c, which it
  // preceded at first.
  EXPECT_EQ(labels(true), (V{"a", "a1", "c", "b"}));
  // Answers are kept between changes: a sibling moved and a component destroyed show at once.
  eng::Object* a3 = f.make("A3", "a3", true, a);
  EXPECT_EQ(labels(false), (V{"a", "a1", "a3", "b"}));
  a3->transform().setAsFirstSibling();
  EXPECT_EQ(labels(false), (V{"a", "a3", "a1", "b"}));
  // Only the component goes; object A stays, and its children remain in the list.
  w.destroy(a->getComponent<Recorder>());
  f.frames(1);
  EXPECT_EQ(labels(false), (V{"a3", "a1", "b"}));
}

// find(name) answers from the objects by name: the first a walk of the tree meets, skipping the
// inactive (unless asked) and the destroyed, and following renames.
TEST(Lifecycle, FindByNameGivesTheFirstObjectOfThatNameInTheTreesOrder) {
  EngineFixture f;
  World& w = World::instance();
  eng::Object* a = w.createEmpty("A");
  eng::Object* b = w.createEmpty("B");
  // The walk goes depth first: everything under Mid comes before A's next child, and all of A
  // before B. The three twins are therefore met in the order deep, shallow, later.
  eng::Object* deep = w.createEmpty("Twin", &w.createEmpty("Mid", &a->transform())->transform());
  eng::Object* later = w.createEmpty("Twin", &b->transform());
  eng::Object* shallow = w.createEmpty("Twin", &a->transform());  // made last, under A after Mid
  EXPECT_EQ(w.find("Twin"), deep);
  // Deactivates Mid, which hides deep without touching its own flag.
  deep->transform().parent()->gameObject().setActive(false);
  EXPECT_EQ(w.find("Twin"), shallow);
  EXPECT_EQ(w.find("Twin", true), deep);
  shallow->setName("Other");
  // The rename takes shallow out of the running, and deep is still hidden, so the twin under B is
  // next.
  EXPECT_EQ(w.find("Twin"), later);
  EXPECT_EQ(w.find("Other"), shallow);
  w.destroy(later);
  EXPECT_EQ(w.find("Twin"), nullptr);  // asked for destruction: no longer found
  f.frames(1);
  // Still under the inactive Mid, so deep is found only when inactive objects are asked for.
  EXPECT_EQ(w.find("Twin", true), deep);
  eng::Object* first = w.createEmpty("Twin", &a->transform());
  first->transform().setSiblingIndex(0);  // before Mid
  EXPECT_EQ(w.find("Twin", true), first);
}

TEST(Lifecycle, ComponentAddedAtRunTimeStartsBeforeItsFirstUpdate) {
  EngineFixture f;
  eng::Object* o = World::instance().createEmpty("A");
  // Lets the world run a frame first, so the component joins an object that is already live.
  f.frames(1);
  auto* r = o->addComponent<Recorder>();
  r->label = "late";
  // Drops the awake and enable entries, which were logged during addComponent, before the label
  // was set.
  take();
  f.frames(1);
  auto j = take();
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j.front(), "late:start");
}
