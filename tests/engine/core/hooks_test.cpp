#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>

#include "engine/core/log.h"
#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

using core_test::EarlyRecorder;
using core_test::Journal;
using core_test::LateRecorder;
using core_test::Recorder;
using engine::Ref;
using engine::SceneObject;

namespace {

Journal Only(const Journal& all, const std::string& suffix) {
  Journal out;
  for (const auto& e : all) {
    if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(e);
  }
  return out;
}

}  // namespace

TEST(Hooks, AddComponentRunsCreateAndEnableAtOnceThenFirstFrameBeforeFrame) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  SceneObject& o = h.Make("A");
  o.AddComponent<Recorder>(j, "a");
  EXPECT_EQ(j, (Journal{"a.create", "a.enable"}));
  h.Step();
  EXPECT_EQ(j, (Journal{"a.create", "a.enable", "a.first", "a.frame", "a.late"}));
  h.Step();
  EXPECT_EQ(j.back(), "a.late");
  EXPECT_EQ(j.size(), 7u);
}

TEST(Hooks, DeferredTreeAwakensDepthFirstInChildOrderBeforeReturning) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  engine::Scene& scene = h.Scene();
  SceneObject* root;
  {
    auto defer = scene.DeferHooks();
    root = &h.Make("Root");
    SceneObject& c1 = h.Make("C1", root);
    SceneObject& c1a = h.Make("C1a", &c1);
    SceneObject& c2 = h.Make("C2", root);
    SceneObject& off = h.Make("Off", root);
    off.SetActive(false);
    root->AddComponent<Recorder>(j, "root");
    c2.AddComponent<Recorder>(j, "c2");
    c1a.AddComponent<Recorder>(j, "c1a");
    c1.AddComponent<Recorder>(j, "c1");
    off.AddComponent<Recorder>(j, "off");
    EXPECT_TRUE(j.empty());
  }
  scene.Awaken(*root);
  EXPECT_EQ(j, (Journal{"root.create", "root.enable", "c1.create", "c1.enable", "c1a.create", "c1a.enable",
                        "c2.create", "c2.enable"}));
}

TEST(Hooks, ExecutionOrderThenCreationOrderInEveryPhase) {
  Journal j;
  testing_support::Harness h;
  engine::Scene::SetExecutionOrder(std::type_index(typeid(EarlyRecorder)), -10);
  engine::Scene::SetExecutionOrder(std::type_index(typeid(LateRecorder)), 10);
  h.Make("1").AddComponent<LateRecorder>(j, "late1");
  h.Make("2").AddComponent<Recorder>(j, "plain1");
  h.Make("3").AddComponent<EarlyRecorder>(j, "early1");
  h.Make("4").AddComponent<Recorder>(j, "plain2");
  h.Make("5").AddComponent<EarlyRecorder>(j, "early2");
  j.clear();
  h.Step();
  const Journal expected{"early1", "early2", "plain1", "plain2", "late1"};
  for (const char* phase : {".first", ".frame", ".late"}) {
    Journal got;
    for (const auto& e : Only(j, phase)) got.push_back(e.substr(0, e.size() - std::string(phase).size()));
    EXPECT_EQ(got, expected) << phase;
  }
  engine::Scene::SetExecutionOrder(std::type_index(typeid(EarlyRecorder)), 0);
  engine::Scene::SetExecutionOrder(std::type_index(typeid(LateRecorder)), 0);
}

// A first-frame hook that spawns objects, as a level spawner does.
class Spawner : public engine::Component {
 public:
  Spawner(Journal& j) : j_(&j) {}
  void OnFirstFrame() override {
    SceneObject& child = GetScene().CreateObject("Spawned", &GetTransform());
    child.AddComponent<Recorder>(*j_, "spawned");
  }

 private:
  Journal* j_;
};

TEST(Hooks, ComponentsMadeInAFirstFrameHookStartInTheSameFrame) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  h.Make("S").AddComponent<Spawner>(j);
  h.Step();
  EXPECT_EQ(j, (Journal{"spawned.create", "spawned.enable", "spawned.first", "spawned.frame", "spawned.late"}));
}

TEST(Hooks, DestructionHappensAtTheEndOfTheFrameAndRefsTurnFalse) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  SceneObject& parent = h.Make("P");
  SceneObject& child = h.Make("C", &parent);
  Recorder& pr = parent.AddComponent<Recorder>(j, "p");
  child.AddComponent<Recorder>(j, "c");
  h.Step();
  Ref<SceneObject> parentRef(parent), childRef(child);
  Ref<Recorder> recorderRef(pr);

  // Destroyed from a frame hook: the rest of the frame still sees the object.
  class Killer : public engine::Component {
   public:
    Ref<SceneObject> target;
    bool sawAliveAfterDestroy = false;
    void OnFrame() override {
      if (!target) return;
      GetScene().Destroy(*target);
      sawAliveAfterDestroy = static_cast<bool>(target);
    }
  };
  Killer& killer = h.Make("K").AddComponent<Killer>();
  killer.target = parentRef;
  j.clear();
  h.Step();
  EXPECT_TRUE(killer.sawAliveAfterDestroy);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(h.Scene().Find("/P"), nullptr);
  // The doomed components ran this frame's frame hook (they come before the killer) but no late hook.
  EXPECT_EQ(j, (Journal{"p.frame", "c.frame", "p.disable", "p.destroy", "c.disable", "c.destroy"}));
  EXPECT_THROW(recorderRef->Label(), std::runtime_error);
}

TEST(Hooks, DestroyingOneComponentKeepsTheObject) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  SceneObject& o = h.Make("O");
  Recorder& r = o.AddComponent<Recorder>(j, "r");
  Ref<Recorder> ref(r);
  h.Scene().Destroy(r);
  EXPECT_TRUE(ref);
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(h.Scene().Find("O"), &o);
  EXPECT_THROW(h.Scene().Destroy(o.GetTransform()), std::invalid_argument);
}

TEST(Hooks, ActivationCascadesToChildrenAndKeepsTheirOwnFlags) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  SceneObject& a = h.Make("A");
  SceneObject& b = h.Make("B", &a);
  SceneObject& c = h.Make("C", &b);
  SceneObject& hidden = h.Make("Hidden", &a);
  hidden.SetActive(false);
  b.AddComponent<Recorder>(j, "b");
  c.AddComponent<Recorder>(j, "c");
  hidden.AddComponent<Recorder>(j, "hidden");
  h.Step();
  j.clear();

  a.SetActive(false);
  EXPECT_FALSE(b.ActiveInHierarchy());
  EXPECT_FALSE(c.ActiveInHierarchy());
  EXPECT_TRUE(c.ActiveSelf());
  EXPECT_EQ(j, (Journal{"b.disable", "c.disable"}));
  h.Step();
  EXPECT_EQ(j.size(), 2u) << "inactive objects get no frame hooks";

  j.clear();
  a.SetActive(true);
  EXPECT_EQ(j, (Journal{"b.enable", "c.enable"}));
  EXPECT_FALSE(hidden.ActiveInHierarchy());

  // The hidden object's component is created the first time it becomes active.
  j.clear();
  hidden.SetActive(true);
  EXPECT_EQ(j, (Journal{"hidden.create", "hidden.enable"}));
  h.Step();
  EXPECT_EQ(Only(j, ".first"), (Journal{"hidden.first"}));
}

TEST(Hooks, DisabledComponentGetsNoFrameHooksAndStartsWhenEnabled) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  SceneObject& o = h.Make("O");
  Recorder& r = o.AddComponent<Recorder>(j, "r");
  r.SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(j, (Journal{"r.create", "r.enable", "r.disable"}));
  j.clear();
  r.SetEnabled(true);
  h.Step();
  EXPECT_EQ(j, (Journal{"r.enable", "r.first", "r.frame", "r.late"}));
}

class Thrower : public engine::Component {
 public:
  int frames = 0;
  void OnFrame() override {
    ++frames;
    throw std::runtime_error("boom");
  }
};

TEST(Hooks, AnErrorInAHookIsLoggedWithThePathAndTheFrameGoesOn) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  SceneObject& parent = h.Make("Level");
  h.Make("Bad", &parent).AddComponent<Thrower>();
  h.Make("After").AddComponent<Recorder>(j, "after");
  h.Step(2);
  EXPECT_TRUE(engine::LogContains("Thrower.OnFrame on /Level/Bad: boom"));
  EXPECT_EQ(Only(j, ".late").size(), 2u);
  EXPECT_EQ(parent.GetTransform().GetChild(0).Owner().GetComponent<Thrower>()->frames, 2);
}

TEST(Hooks, LookupsOnObjectChildrenAndScene) {
  Journal j;  // outlives the harness: teardown hooks still write to it
  testing_support::Harness h;
  SceneObject& root = h.Make("Root");
  SceneObject& off = h.Make("Off", &root);
  SceneObject& on = h.Make("On", &root);
  off.AddComponent<Recorder>(j, "off");
  on.AddComponent<Recorder>(j, "on");
  off.SetActive(false);
  EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>()->Label(), "on");
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true)->Label(), "off");
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(h.Scene().FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(on.GetComponentInParent<engine::Transform>(), &on.GetTransform());
  EXPECT_EQ(h.Scene().Find("/Root/On"), &on);
  EXPECT_EQ(h.Scene().Find("/Root/Nope"), nullptr);
  EXPECT_EQ(on.Path(), "/Root/On");
}

namespace {
// A class with only one of the two frame hooks, and one that inherits its hook from a parent class.
struct FrameOnly : engine::Component {
  int frames = 0;
  void OnFrame() override { ++frames; }
};
struct LateOnly : engine::Component {
  int lates = 0;
  void OnLateFrame() override { ++lates; }
};
struct InheritsFrame : FrameOnly {};
}  // namespace

// The scene stops calling the hooks a class leaves empty; the ones it has keep running every frame,
// also when disabled for a while in between.
TEST(Hooks, OnlyTheHooksAClassHasRunAndTheyRunEveryFrame) {
  testing_support::Harness h;
  auto& frameOnly = h.Make("F").AddComponent<FrameOnly>();
  auto& lateOnly = h.Make("L").AddComponent<LateOnly>();
  auto& inherits = h.Make("I").AddComponent<InheritsFrame>();
  for (int i = 0; i < 3; ++i) h.Step();
  EXPECT_EQ(frameOnly.frames, 3);
  EXPECT_EQ(lateOnly.lates, 3);
  EXPECT_EQ(inherits.frames, 3);
  lateOnly.SetEnabled(false);
  h.Step();
  lateOnly.SetEnabled(true);
  for (int i = 0; i < 2; ++i) h.Step();
  EXPECT_EQ(lateOnly.lates, 5);
  EXPECT_EQ(frameOnly.frames, 6);
}
