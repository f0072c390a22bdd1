// The lifecycle rules: which hooks each operation runs, in order, and which it does not; and the
// reparent-while-marked, teardown and hook-loop cases that used to crash or go silent.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event_list.h"
#include "engine/physics/box_collider.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

using core_test::Journal;
using core_test::Recorder;
using engine::Ref;
using engine::SceneObject;

namespace {

// Creation, enable, disable and destroy only: the per-frame hooks are checked elsewhere.
Journal Lifecycle(const Journal& all) {
  // Entries are filtered by suffix and keep their order. Plain markers such as "--" pass through,
  // so a table row can show which hooks ran before and after a point inside its operation.
  Journal out;
  for (const auto& e : all) {
    if (e.ends_with(".first") || e.ends_with(".frame") || e.ends_with(".late")) continue;
    out.push_back(e);
  }
  return out;
}

// A small world for the table: an active root A, an inactive root I, a root D that an operation may
// mark, and the object X under test (a root at first, with a recorder "x" unless the case adds it).
struct World {
  // Everything here refers to objects owned elsewhere (the test's journal, the harness, its
  // scene), so a World must not be used after x or the harness is gone.
  Journal& j;
  testing_support::Harness& h;
  SceneObject& a;
  SceneObject& i;
  SceneObject& d;
  SceneObject& x;
  // Null unless the row sets addRecorder. Rows that dereference it must set that flag.
  Recorder* rx = nullptr;
  engine::Scene& scene() { return h.Scene(); }
};

// The rows of kCases fill this aggregate by position, so adding or reordering a field means
// changing the rows with it.
struct LifecycleCase {
  const char* name;
  bool addRecorder;                       // x gets its recorder (and its hooks) before the operation
  std::function<void(World&)> before;     // run, then a frame stepped, then the journal cleared
  std::function<void(World&)> operation;  // what is checked
  Journal now;                            // hooks run by the operation itself
  Journal atFrameEnd;                     // hooks the next frame adds (destruction runs at its end)
  bool xSurvives;
};

// Used where the world needs no further setup. An empty std::function would not do, since calling
// one throws.
void Nothing(World&) {}

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure instead
// of the bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleTable : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTable, RunsExactlyTheHooksDueInOrder) {
  const LifecycleCase& c = GetParam();
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  World w{j, h, h.Make("A"), h.Make("I"), h.Make("D"), h.Make("X")};
  w.i.SetActive(false);
  // x is an active root here, so create and enable run at once. They are cleared with the setup,
  // which is why rows with addRecorder do not expect "x.create".
  if (c.addRecorder) w.rx = &w.x.AddComponent<Recorder>(j, "x");
  c.before(w);
  // A whole frame ends the setup, so hooks still due from it land before the clear and are not
  // counted against the operation.
  h.Step();
  j.clear();
  // Taken before the operation because x may be freed by the step after it. The Ref then tests
  // false, while w.x would dangle.
  Ref<SceneObject> x(w.x);

  c.operation(w);
  EXPECT_EQ(Lifecycle(j), c.now) << "during the operation";
  // Clearing between the two checks separates hooks run at once from those left to the frame.
  // Destroy, for example, expects nothing in the first list and disable, destroy in the second.
  j.clear();
  h.Step();
  EXPECT_EQ(Lifecycle(j), c.atFrameEnd) << "in the frame after it";
  EXPECT_EQ(static_cast<bool>(x), c.xSurvives);
  if (c.xSurvives) {
    // Whatever happened, a survivor is fully alive: it can still be destroyed, and goes.
    h.Scene().Destroy(*x);
    h.Step();
    EXPECT_FALSE(x) << "a survivor can be destroyed";
  }
}

const LifecycleCase kCases[] = {
    {"AddToActive", false, Nothing, [](World& w) { w.x.AddComponent<Recorder>(w.j, "x"); },
     {"x.create", "x.enable"}, {}, true},
    {"AddToInactive", false, Nothing,
     [](World& w) {
       w.x.SetActive(false);
       w.x.AddComponent<Recorder>(w.j, "x");
     },
     {}, {}, true},
    {"AddDeferredThenAwaken", false, Nothing,
     [](World& w) {
       {
         auto defer = w.scene().DeferHooks();
         w.x.AddComponent<Recorder>(w.j, "x");
         // Written while the guard is still alive, so "--" ahead of "x.create" shows that
         // AddComponent itself ran no hook.
         w.j.push_back("--");
       }
       w.scene().Awaken(w.x);
     },
     {"--", "x.create", "x.enable"}, {}, true},
    {"AwakenSkipsInactiveChild", false, Nothing,
     [](World& w) {
       {
         auto defer = w.scene().DeferHooks();
         SceneObject& off = w.h.Make("Off", &w.x);
         off.SetActive(false);
         off.AddComponent<Recorder>(w.j, "off");
         w.h.Make("On", &w.x).AddComponent<Recorder>(w.j, "on");
         // Added after the child's recorder yet expected first: hooks go from parent to child, not
         // in the order the components were added.
         w.x.AddComponent<Recorder>(w.j, "x");
       }
       w.scene().Awaken(w.x);
     },
     {"x.create", "x.enable", "on.create", "on.enable"}, {}, true},
    {"ActivateFirstTime", false,
     [](World& w) {
       w.x.SetActive(false);
       w.x.AddComponent<Recorder>(w.j, "x");
     },
     [](World& w) { w.x.SetActive(true); },
     {"x.create", "x.enable"}, {}, true},
    {"ActivateAgain", true,
     [](World& w) {
       // The creation hook already ran when the recorder was added, so switching off, on and off
       // leaves an object that is inactive but created. Showing it again must give enable without
       // a second create.
       w.x.SetActive(false);
       w.x.SetActive(true);
       w.x.SetActive(false);
     },
     [](World& w) { w.x.SetActive(true); }, {"x.enable"}, {}, true},
    {"Deactivate", true, Nothing, [](World& w) { w.x.SetActive(false); }, {"x.disable"}, {}, true},
    {"DeactivateParent", true, [](World& w) { w.x.GetTransform().SetParent(&w.a.GetTransform()); },
     [](World& w) { w.a.SetActive(false); }, {"x.disable"}, {}, true},
    {"EnableComponent", true, [](World& w) { w.rx->SetEnabled(false); }, [](World& w) { w.rx->SetEnabled(true); },
     {"x.enable"}, {}, true},
    {"DisableComponent", true, Nothing, [](World& w) { w.rx->SetEnabled(false); }, {"x.disable"}, {}, true},
    {"EnableComponentOnInactive", true,
     [](World& w) {
       // The disable hook falls in the setup. Enabling the component later changes its own flag
       // but runs nothing, because its object is still inactive.
       w.rx->SetEnabled(false);
       w.x.SetActive(false);
     },
     [](World& w) { w.rx->SetEnabled(true); }, {}, {}, true},
    {"ReparentIntoActive", true, [](World& w) { w.x.GetTransform().SetParent(&w.i.GetTransform()); },
     [](World& w) { w.x.GetTransform().SetParent(&w.a.GetTransform()); }, {"x.enable"}, {}, true},
    {"ReparentIntoActiveNeverCreated", false,
     [](World& w) {
       // x itself stays switched on and is inactive through its parent alone, so the recorder gets
       // no hooks until the move under A makes x active for the first time.
       w.x.GetTransform().SetParent(&w.i.GetTransform());
       w.x.AddComponent<Recorder>(w.j, "x");
     },
     [](World& w) { w.x.GetTransform().SetParent(&w.a.GetTransform()); }, {"x.create", "x.enable"}, {}, true},
    {"ReparentIntoInactive", true, Nothing, [](World& w) { w.x.GetTransform().SetParent(&w.i.GetTransform()); },
     {"x.disable"}, {}, true},
    {"ReparentIntoMarked", true, Nothing,
     [](World& w) {
       // The mark comes first and the move second, so x must take the mark over from its new
       // parent. The move itself runs no hook; disable and destroy wait for the end of the frame.
       w.scene().Destroy(w.d);
       w.x.GetTransform().SetParent(&w.d.GetTransform());
     },
     {}, {"x.disable", "x.destroy"}, false},
    {"ReparentIntoChildOfMarked", true, [](World& w) { w.h.Make("Inner", &w.d); },
     [](World& w) {
       // The mark on D reaches Inner, its one child from the setup, so joining deeper in a marked
       // tree has the same result as joining at its top.
       w.scene().Destroy(w.d);
       w.x.GetTransform().SetParent(&w.d.GetTransform().GetChild(0));
     },
     {}, {"x.disable", "x.destroy"}, false},
    {"ReparentOutOfMarkedToRoot", true, [](World& w) { w.x.GetTransform().SetParent(&w.d.GetTransform()); },
     [](World& w) {
       // Marking D marks x as its child, and moving x out lifts the mark. Both lists are empty
       // because x was active before and after and no destruction is left to run.
       w.scene().Destroy(w.d);
       w.x.GetTransform().SetParent(nullptr);
     },
     {}, {}, true},
    {"ReparentOutOfMarkedIntoInactive", true, [](World& w) { w.x.GetTransform().SetParent(&w.d.GetTransform()); },
     [](World& w) {
       // Leaving D lifts the mark, but the new parent is inactive, so disable runs at once and no
       // destroy follows.
       w.scene().Destroy(w.d);
       w.x.GetTransform().SetParent(&w.i.GetTransform());
     },
     {"x.disable"}, {}, true},
    {"AddToMarkedThenMoveOut", false, Nothing,
     [](World& w) {
       w.x.GetTransform().SetParent(&w.d.GetTransform());
       w.scene().Destroy(w.d);
       // x is marked through D at this point, so the new recorder's hooks are held back. They run
       // after the marker, when the move under A lifts the mark.
       w.x.AddComponent<Recorder>(w.j, "x");
       w.j.push_back("--");
       w.x.GetTransform().SetParent(&w.a.GetTransform());
     },
     {"--", "x.create", "x.enable"}, {}, true},
    {"Destroy", true, Nothing, [](World& w) { w.scene().Destroy(w.x); }, {}, {"x.disable", "x.destroy"}, false},
    {"DestroyNeverCreated", false,
     [](World& w) {
       // The component is never created, so destruction runs neither disable nor destroy: teardown
       // hooks pair with the creation and enable hooks that ran.
       w.x.SetActive(false);
       w.x.AddComponent<Recorder>(w.j, "x");
     },
     [](World& w) { w.scene().Destroy(w.x); }, {}, {}, false},
    {"DestroyThenDeactivate", true, Nothing,
     [](World& w) {
       w.scene().Destroy(w.x);
       // Deactivating a marked object still runs disable at once. The end of the frame then adds
       // destroy alone, without a second disable.
       w.x.SetActive(false);
     },
     {"x.disable"}, {"x.destroy"}, false},
    {"DestroyComponent", true, Nothing, [](World& w) { w.scene().Destroy(*w.rx); }, {},
     {"x.disable", "x.destroy"}, true},
};

// GoogleTest builds the test names from these strings, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, LifecycleTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hides its own object in its creation hook, as a panel that starts hidden does.
class StartsHidden : public Recorder {
 public:
  using Recorder::Recorder;
  void OnCreate() override {
    Recorder::OnCreate();
    // This runs after create and before the enable hook that would follow, so the engine has to
    // look at the active state again before going on.
    Owner().SetActive(false);
  }
};

TEST(Lifecycle, ACreationHookThatHidesItsObjectDefersTheEnableHookUntilShown) {
  Journal j;
  testing_support::Harness h;
  SceneObject& panel = h.Make("Panel");
  panel.AddComponent<StartsHidden>(j, "panel");
  EXPECT_EQ(j, (Journal{"panel.create"}));
  EXPECT_FALSE(panel.ActiveInHierarchy());
  panel.SetActive(true);
  EXPECT_EQ(j, (Journal{"panel.create", "panel.enable"}));
}

TEST(Lifecycle, InsideAwakenTheRestOfAnObjectHiddenByACreationHookWaits) {
  Journal j;
  testing_support::Harness h;
  SceneObject* panel;
  {
    // Holding the hooks back until the tree is complete makes the hiding happen in the middle of
    // Awaken, with the second component and the child still waiting.
    auto defer = h.Scene().DeferHooks();
    panel = &h.Make("Panel");
    panel->AddComponent<StartsHidden>(j, "first");
    panel->AddComponent<Recorder>(j, "second");
    h.Make("Child", panel).AddComponent<Recorder>(j, "child");
  }
  h.Scene().Awaken(*panel);
  EXPECT_EQ(j, (Journal{"first.create"}));
  panel->SetActive(true);
  // Showing the panel picks up where Awaken stopped: first lacks just its enable, and the others
  // get create and enable as a pair, component by component.
  EXPECT_EQ(j, (Journal{"first.create", "first.enable", "second.create", "second.enable", "child.create",
                        "child.enable"}));
}

class FrameCounter : public engine::Component {
 public:
  // The count lives in the test, outside the component, so it can still be read after the
  // component is freed.
  int* frames;
  explicit FrameCounter(int& f) : frames(&f) {}
  void OnFrame() override { ++*frames; }
};

TEST(Lifecycle, AnObjectMovedUnderAMarkedParentGoesWithItAndLeavesNoHookBehind) {
  int frames = 0;
  testing_support::Harness h;
  SceneObject& d = h.Make("D");
  SceneObject& m = h.Make("M");
  m.AddComponent<FrameCounter>(frames);
  Ref<SceneObject> mRef(m);
  h.Step();
  h.Scene().Destroy(d);
  m.GetTransform().SetParent(&d.GetTransform());
  EXPECT_TRUE(m.IsMarkedForDestruction());
  h.Step(2);  // this used to run M's frame hook on freed memory
  EXPECT_FALSE(mRef);
  // The one count comes from the step before the mark. Neither later step adds to it, not even the
  // one at whose end the object goes.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(h.Scene().ObjectCount(), 0u);
}

TEST(Lifecycle, AChildMovedOutOfAMarkedParentStaysFullyAlive) {
  Journal j;
  testing_support::Harness h;
  SceneObject& d = h.Make("D");
  SceneObject& c = h.Make("C", &d);
  c.AddComponent<Recorder>(j, "c");
  Ref<SceneObject> dRef(d), cRef(c);
  h.Step();
  h.Scene().Destroy(d);
  EXPECT_TRUE(c.IsMarkedForDestruction());
  c.GetTransform().SetParent(nullptr);
  EXPECT_FALSE(c.IsMarkedForDestruction());
  j.clear();
  h.Step();
  EXPECT_FALSE(dRef);
  ASSERT_TRUE(cRef);
  // An exact match: being marked and unmarked leaves no disable or second enable behind.
  EXPECT_EQ(j, (Journal{"c.frame", "c.late"})) << "it keeps getting its hooks";
  h.Scene().Destroy(c);
  h.Step();
  EXPECT_FALSE(cRef) << "and it can be destroyed";
}

// Reaches the scene through the engine in its teardown hooks, as managers do when they unregister.
class ReachesSceneOnTeardown : public engine::Component {
 public:
  int* reached;
  explicit ReachesSceneOnTeardown(int& r) : reached(&r) {}
  void OnDisable() override { Touch(); }
  void OnDestroy() override {
    Touch();
    // A new root made while the engine goes down must go too, with its own hooks.
    engine::Engine::Current().GetScene().CreateObject("LateRoot");
  }
  // Adds one if the scene can be reached and still holds an object. It is called from both
  // teardown hooks, hence the expected total of 2.
  void Touch() { *reached += engine::Engine::Current().GetScene().ObjectCount() > 0 ? 1 : 0; }
};

TEST(Lifecycle, TheEngineTearsDownWithItsSceneReachableByTheHooks) {
  int reached = 0;
  {
    // The inner scope destroys the harness, and the engine with it, while the counter is still
    // alive to be read.
    testing_support::Harness h;
    h.Make("Manager").AddComponent<ReachesSceneOnTeardown>(reached);
    h.Step();
  }
  EXPECT_EQ(reached, 2);
}

class Ticker : public engine::Component {
 public:
  int ticks = 0;
  // The loop has no exit, so the routine ends when the scheduler drops it. It waits before
  // counting, so two steps after the start give two ticks.
  engine::Routine Tick() {
    for (;;) {
      co_await engine::WaitFrame();
      ++ticks;
    }
  }
};

TEST(Lifecycle, ARoutineEndsAtItsOwnersDestroyMark) {
  testing_support::Harness h;
  SceneObject& o = h.Make("O");
  SceneObject& other = h.Make("Other");
  Ticker& marked = o.AddComponent<Ticker>();
  Ticker& kept = other.AddComponent<Ticker>();
  marked.StartRoutine(marked.Tick());
  kept.StartRoutine(kept.Tick());
  h.Step(2);
  EXPECT_EQ(marked.ticks, 2);
  h.Scene().Destroy(o);
  // Read after the mark but before the step. The marked routine is still counted here, and the
  // next frame takes it off, hence running - 1.
  const size_t running = h.Scene().Routines().ActiveCount();
  h.Step();  // o goes at the end of this frame; its routine must not tick in it
  EXPECT_EQ(kept.ticks, 3);
  EXPECT_EQ(h.Scene().Routines().ActiveCount(), running - 1);
}

TEST(Lifecycle, ARoutineOfAChildMovedOutOfAMarkedParentGoesOn) {
  testing_support::Harness h;
  SceneObject& d = h.Make("D");
  SceneObject& c = h.Make("C", &d);
  Ticker& t = c.AddComponent<Ticker>();
  t.StartRoutine(t.Tick());
  h.Scene().Destroy(d);
  // Lifts the mark before a frame has passed, so the routine misses nothing: two steps, two ticks.
  c.GetTransform().SetParent(nullptr);
  h.Step(2);
  EXPECT_EQ(t.ticks, 2);
}

TEST(Lifecycle, AnOwnedLambdaIsPassedOverOnceItsOwnerIsDestroyed) {
  testing_support::Harness h;
  engine::EventList list;  // outlives the owner, as a manager's list does
  Ticker& owner = h.Make("Owner").AddComponent<Ticker>();
  int calls = 0;
  list.Append(&owner, [&calls, &owner] { calls += owner.ticks + 1; });
  list.Append([&calls] { calls += 10; });  // ownerless: always runs
  list.Raise();
  // No routine was started, so ticks is 0 and the owned lambda adds 1; the ownerless one adds 10.
  EXPECT_EQ(calls, 11);
  h.Scene().Destroy(owner.Owner());
  h.Step();
  list.Raise();  // would read the freed owner
  EXPECT_EQ(calls, 21);
  // The dead owner's entry is skipped, not removed, so the second raise adds just 10 while the
  // size stays at 2.
  EXPECT_EQ(list.Size(), 2u);
}

// Adds a recorder to its own object from the hook under test.
class AddsDuring : public engine::Component {
 public:
  Journal* j;
  explicit AddsDuring(Journal& journal) : j(&journal) {}
  void OnTriggerEnter(engine::Collider&) override {
    j->push_back("adder.trigger");
    // Adds to the object whose components are being dispatched to, so the dispatch must cope with
    // the component list growing under it.
    Owner().AddComponent<Recorder>(*j, "late");
  }
  void OnDestroy() override { Owner().AddComponent<Recorder>(*j, "late"); }
};

TEST(Lifecycle, AComponentAddedDuringATriggerDispatchJoinsFromTheNextOne) {
  Journal j;
  testing_support::Harness h;
  SceneObject& target = h.Make("Target");
  target.AddComponent<AddsDuring>(j);
  engine::BoxCollider& other = h.Make("Other").AddComponent<engine::BoxCollider>();
  h.Scene().SendTriggerEnter(target, other);
  EXPECT_EQ(j, (Journal{"adder.trigger", "late.create", "late.enable"}));
  // One recorder means the adding hook ran once.
  EXPECT_EQ(target.GetComponents<Recorder>().size(), 1u);
}

TEST(Lifecycle, AComponentAddedInADestroyHookToItsDyingObjectGetsNoHooks) {
  Journal j;
  testing_support::Harness h;
  SceneObject& o = h.Make("O");
  o.AddComponent<AddsDuring>(j);
  h.Step();
  h.Scene().Destroy(o);
  h.Step();
  // The streamed message is evaluated on failure alone, so front() is not called on an empty
  // journal.
  EXPECT_TRUE(j.empty()) << j.front();
  EXPECT_EQ(h.Scene().ObjectCount(), 0u);
}

}  // namespace
