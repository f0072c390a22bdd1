#pragma once
// Small builders for physics tests: objects with one collider each, and a component that records the
// trigger entries its object receives.

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/harness.h"

namespace physics_test {

struct EntryLog {
  std::vector<std::string> entries;  // "receiver<-other"
};

// Notes every trigger entry of its object as "receiver<-other".
class EntryRecorder final : public engine::Component {
 public:
  explicit EntryRecorder(EntryLog& log) : log_(&log) {}
  void OnTriggerEnter(engine::Collider& other) override {
    log_->entries.push_back(Owner().Name() + "<-" + other.Owner().Name());
  }

 private:
  EntryLog* log_;
};

// Ticks frames until one more physics step has run (a 1/60 s frame does not always hold one).
inline void StepPhysics(testing_support::Harness& h) {
  const int64_t steps = engine::Time::PhysicsStepCount();
  while (engine::Time::PhysicsStepCount() == steps) h.Step();
}

inline engine::BoxCollider& AddBox(testing_support::Harness& h, const std::string& name, engine::Vec3 at,
                                   engine::Vec3 size = engine::Vec3(1.0f), bool trigger = false) {
  engine::SceneObject& o = h.Make(name, nullptr, at);
  auto& c = o.AddComponent<engine::BoxCollider>();
  c.size = size;
  c.isTrigger = trigger;
  engine::Physics::SyncTransforms();  // size fields are otherwise read at the next physics step
  return c;
}

inline engine::SphereCollider& AddSphere(testing_support::Harness& h, const std::string& name, engine::Vec3 at,
                                         float radius = 0.5f, bool trigger = false) {
  engine::SceneObject& o = h.Make(name, nullptr, at);
  auto& c = o.AddComponent<engine::SphereCollider>();
  c.radius = radius;
  c.isTrigger = trigger;
  engine::Physics::SyncTransforms();  // size fields are otherwise read at the next physics step
  return c;
}

inline engine::CapsuleCollider& AddCapsule(testing_support::Harness& h, const std::string& name, engine::Vec3 at,
                                           float radius = 0.5f, float height = 2.0f, bool trigger = false) {
  engine::SceneObject& o = h.Make(name, nullptr, at);
  auto& c = o.AddComponent<engine::CapsuleCollider>();
  c.radius = radius;
  c.height = height;
  c.isTrigger = trigger;
  engine::Physics::SyncTransforms();  // size fields are otherwise read at the next physics step
  return c;
}

}  // namespace physics_test
