/*
 * Checks how a singleton component registers itself, using a small subclass as the subject. The
 * first one created becomes the instance; a later one marks only its own component for removal,
 * which takes effect at the end of the frame. Once the instance is destroyed, the next one created
 * can register.
 */
#include "game/flow/singleton.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace {

class TestManager : public Singleton<TestManager> {
 public:
  void OnCreate() override {
    Singleton::OnCreate();
    ++ownSteps;  // a subclass's own steps run whether or not it registered
  }
  int ownSteps = 0;
};

TEST(SingletonTest, TheFirstRegistersAndALaterOneRemovesItsComponent) {
  testing_support::Harness h;
  EXPECT_FALSE(TestManager::instance);

  engine::SceneObject& first = h.Make("First");
  auto& a = first.AddComponent<TestManager>();
  EXPECT_EQ(TestManager::instance.Get(), &a);

  engine::SceneObject& second = h.Make("Second");
  auto& b = second.AddComponent<TestManager>();
  EXPECT_EQ(TestManager::instance.Get(), &a);
  // The subclass's steps run for the duplicate too, so they must not assume that it became the
  // instance.
  EXPECT_EQ(b.ownSteps, 1);
  EXPECT_TRUE(b.IsMarkedForDestruction());
  EXPECT_NE(second.GetComponent<TestManager>(), nullptr) << "removed at the end of the frame, not at once";

  h.Step();
  EXPECT_EQ(second.GetComponent<TestManager>(), nullptr);
  EXPECT_FALSE(second.IsMarkedForDestruction()) << "the object stays";
  EXPECT_EQ(TestManager::instance.Get(), &a);
}

TEST(SingletonTest, ADestroyedInstanceCountsAsAbsent) {
  testing_support::Harness h;
  engine::SceneObject& first = h.Make("First");
  first.AddComponent<TestManager>();
  h.Scene().Destroy(first);
  // The destroyed object goes during this step; only then is the place free.
  h.Step();
  EXPECT_FALSE(TestManager::instance);

  auto& next = h.Make("Next").AddComponent<TestManager>();
  EXPECT_EQ(TestManager::instance.Get(), &next);
}

}  // namespace
