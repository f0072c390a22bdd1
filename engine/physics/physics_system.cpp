#include "engine/physics/physics_system.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_body.h"
#include "engine/physics/physics.h"
#include "engine/physics/trigger_tracker.h"

namespace engine {
namespace {

constexpr int kAllGroups = -1;

Collider& ColliderOf(const btCollisionObject* object) { return *static_cast<Collider*>(object->getUserPointer()); }

int GroupOf(int layer) { return static_cast<int>(Physics::LayerBit(layer)); }

// Queries read layer, trigger flag and destruction live, so they need not sync them first.
bool Passes(const btBroadphaseProxy* proxy, uint32_t layerMask, TriggerQuery triggers) {
  const Collider& c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (c.IsMarkedForDestruction()) return false;
  if ((Physics::LayerBit(PhysicsSystem::BodyOf(c)->ObjectLayer()) & layerMask) == 0) return false;
  return triggers == TriggerQuery::Hit || !c.IsTrigger();
}

// Only pairs with a trigger in them are worth a narrow phase: solids never touch each other here.
struct TriggerPairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Collider& a = ColliderOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Collider& b = ColliderOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.IsTrigger() && !b.IsTrigger()) return false;
    return &a.Owner() != &b.Owner();  // an object does not enter itself
  }
};

// A pair already met whose two colliders have not moved or changed since gives what it gave then:
// its contacts are left as they are instead of being worked out again (most pairs, most steps: a
// zone and the scenery it lies in). A pair met for the first time is always worked out.
void MeetMovedPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (pair.m_algorithm) {
    const detail::ColliderBody* a = PhysicsSystem::BodyOf(ColliderOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)));
    const detail::ColliderBody* b = PhysicsSystem::BodyOf(ColliderOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)));
    if (a && b && !a->movedSincePairsMet && !b->movedSincePairsMet) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The ray's broad phase is Bullet's AABB tree; each candidate is then met exactly by its own shape.
// (Bullet's convex ray cast is a few millimetres off on round shapes and does not see the shape a ray
// starts in.)
struct NearestAlongRay final : btBroadphaseRayCallback {
  NearestAlongRay(const Vec3& o, const Vec3& d, float reach, uint32_t mask, TriggerQuery t)
      : origin(o), direction(d), maxDistance(reach), layerMask(mask), triggers(t) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = reach;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (!Passes(proxy, layerMask, triggers)) return true;
    Collider& c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    const detail::ColliderBody* body = PhysicsSystem::BodyOf(c);
    float t;
    Vec3 n;
    if (!body->Raycast(origin, direction, maxDistance, t, n)) return true;
    if (best && !Better(t, *body)) return true;
    best = body;
    distance = t;
    normal = n;
    return true;
  }

  // Nearer wins; among colliders the ray starts in, the one whose centre is nearest; then the older.
  bool Better(float t, const detail::ColliderBody& body) const {
    if (t != distance) return t < distance;
    const Vec3 a = body.Origin() - origin, b = best->Origin() - origin;
    const float da = glm::dot(a, a), db = glm::dot(b, b);
    if (da != db) return da < db;
    return body.serial < best->serial;
  }

  Vec3 origin, direction;
  float maxDistance;
  uint32_t layerMask;
  TriggerQuery triggers;
  const detail::ColliderBody* best = nullptr;
  float distance = 0.0f;
  Vec3 normal{0.0f};
};

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

}  // namespace

struct PhysicsSystem::World {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  TriggerPairFilter filter;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<detail::ColliderBody*> bodies;  // every enabled collider, in the world or not
  // Beside each body, its transform and the world matrix last synced: the one thing a query checks
  // for every collider, kept together so that the check runs through memory in order.
  struct Watch {
    const Transform* transform;
    Mat4 world;
  };
  std::vector<Watch> watches;
  TriggerTracker triggers;
  std::vector<TriggerTracker::Entry> sending;
  uint64_t nextSerial = 1;
  // Transform::PoseEdits() when every watched pose was last read: while it stands, no query need look.
  uint64_t posesRead = UINT64_MAX;

  World() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&MeetMovedPairs);
    world.setForceUpdateAllAabbs(false);
  }

  void PutIn(detail::ColliderBody& body) {
    Collider& c = body.Owner();
    body.trigger = c.IsTrigger();
    body.layer = body.ObjectLayer();
    body.serial = nextSerial++;
    world.addCollisionObject(&body.Object(), GroupOf(body.layer), kAllGroups);
    body.inWorld = true;
  }

  void TakeOut(detail::ColliderBody& body) {
    if (!body.inWorld) return;
    world.removeCollisionObject(&body.Object());
    body.inWorld = false;
  }
};

detail::ColliderBody* PhysicsSystem::BodyOf(Collider& collider) { return collider.body_.get(); }
const detail::ColliderBody* PhysicsSystem::BodyOf(const Collider& collider) { return collider.body_.get(); }

PhysicsSystem& PhysicsSystem::Get() {
  Engine& engine = Engine::Current();
  if (PhysicsSystem* s = engine.FindSystem<PhysicsSystem>()) return *s;
  return engine.AddSystem<PhysicsSystem>();
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<World>()) {}

PhysicsSystem::~PhysicsSystem() {
  // Colliders outliving their world simply forget it.
  for (detail::ColliderBody* body : world_->bodies) {
    world_->TakeOut(*body);
    body->Owner().system_ = nullptr;
  }
}

size_t PhysicsSystem::ColliderCount() const { return world_->bodies.size(); }
size_t PhysicsSystem::TriggerOverlapCount() const { return world_->triggers.OverlapCount(); }

void PhysicsSystem::Add(Collider& collider) {
  if (collider.system_ == this) return;
  if (collider.system_) collider.system_->Remove(collider);
  if (!collider.body_) collider.body_ = std::make_unique<detail::ColliderBody>(collider);
  detail::ColliderBody& body = *collider.body_;
  collider.system_ = this;
  body.listIndex = world_->bodies.size();
  world_->bodies.push_back(&body);
  world_->watches.push_back({&collider.GetTransform(), collider.GetTransform().LocalToWorld()});
  body.Invalidate();
  Sync(body);
}

void PhysicsSystem::Remove(Collider& collider) {
  if (collider.system_ != this || !collider.body_) return;
  detail::ColliderBody& body = *collider.body_;
  world_->TakeOut(body);
  auto& bodies = world_->bodies;
  const size_t i = body.listIndex;
  bodies[i] = bodies.back();
  bodies[i]->listIndex = i;
  bodies.pop_back();
  world_->watches[i] = world_->watches.back();
  world_->watches.pop_back();
  collider.system_ = nullptr;
}

void PhysicsSystem::Sync(detail::ColliderBody& body) {
  Collider& c = body.Owner();
  if (c.IsMarkedForDestruction()) {
    Remove(c);
    return;
  }
  const bool changed = body.Sync();
  if (changed) body.movedSincePairsMet = true;
  if (!body.Finite()) {
    if (body.inWorld) world_->TakeOut(body);
    if (!body.reportedInvalid) {
      body.reportedInvalid = true;
      Log("physics: collider on " + c.Owner().Path() + " has a pose or size that is not finite; it is ignored until it has one");
    }
    return;
  }
  body.reportedInvalid = false;
  if (!body.inWorld || c.IsTrigger() != body.trigger) {
    // Entering, or changing between solid and trigger: a new body as far as pairs go.
    world_->TakeOut(body);
    world_->PutIn(body);
    return;
  }
  const int layer = body.ObjectLayer();
  if (layer != body.layer) {
    body.layer = layer;
    body.Object().getBroadphaseHandle()->m_collisionFilterGroup = GroupOf(body.layer);
  }
  if (changed) world_->world.updateSingleAabb(&body.Object());
}

void PhysicsSystem::SyncTransforms() {
  auto& bodies = world_->bodies;
  auto& watches = world_->watches;
  // Backwards, so a body that leaves swaps in one that has already been read.
  for (size_t i = bodies.size(); i-- > 0;) {
    if (i >= bodies.size()) continue;
    watches[i].world = watches[i].transform->LocalToWorld();
    Sync(*bodies[i]);
  }
  world_->posesRead = Transform::PoseEdits();
}

void PhysicsSystem::SyncMoved() {
  // Every watched transform is clean after a read, and a clean transform has clean parents, so any move
  // of one of them, or of a parent, is an edit that the count sees.
  if (Transform::PoseEdits() == world_->posesRead) return;
  auto& bodies = world_->bodies;
  auto& watches = world_->watches;
  for (size_t i = bodies.size(); i-- > 0;) {
    if (i >= bodies.size()) continue;
    World::Watch& w = watches[i];
    const Mat4& now = w.transform->LocalToWorld();
    if (std::memcmp(&now, &w.world, sizeof(Mat4)) == 0) continue;
    w.world = now;
    Sync(*bodies[i]);
  }
  world_->posesRead = Transform::PoseEdits();
}

void PhysicsSystem::FixedStep(float /*fixedDelta*/) {
  World& w = *world_;
  SyncTransforms();
  w.world.computeOverlappingPairs();
  w.dispatcher.dispatchAllCollisionPairs(w.broadphase.getOverlappingPairCache(), w.world.getDispatchInfo(),
                                         &w.dispatcher);
  for (detail::ColliderBody* body : w.bodies) body->movedSincePairsMet = false;

  w.triggers.Begin();
  const int manifolds = w.dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = w.dispatcher.getManifoldByIndexInternal(m);
    bool touching = false;
    for (int p = 0; p < manifold->getNumContacts() && !touching; ++p) {
      touching = manifold->getContactPoint(p).getDistance() <= 0.0f;
    }
    if (!touching) continue;
    Collider& a = ColliderOf(manifold->getBody0());
    Collider& b = ColliderOf(manifold->getBody1());
    w.triggers.Overlap(a, a.body_->serial, b, b.body_->serial);
  }
  w.triggers.End();

  // Hooks may add, move or switch off colliders; the entries are settled before any of them runs.
  w.sending.assign(w.triggers.Entered().begin(), w.triggers.Entered().end());
  for (const TriggerTracker::Entry& e : w.sending) {
    Collider* trigger = e.trigger.Get();
    Collider* other = e.other.Get();
    auto live = [](Collider* c) { return c && c->IsActiveAndEnabled() && !c->IsMarkedForDestruction(); };
    if (!live(trigger) || !live(other)) continue;
    Scene& scene = trigger->GetScene();
    scene.SendTriggerEnter(trigger->Owner(), *other);
    scene.SendTriggerEnter(other->Owner(), *trigger);
  }
  w.sending.clear();
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                            uint32_t layerMask, TriggerQuery triggers) {
  hit = RaycastHit{};
  if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance > 0.0f) || layerMask == 0) return false;
  const float length = glm::length(direction);
  if (!(length > 1e-12f)) return false;
  const Vec3 dir = direction / length;
  const float reach = std::min(maxDistance, Physics::kMaxRayDistance);

  World& w = *world_;
  SyncMoved();

  NearestAlongRay ray(origin, dir, reach, layerMask, triggers);
  const btVector3 from = ToBullet(origin);
  const btVector3 to = ToBullet(origin + dir * reach);
  w.broadphase.rayTest(from, to, ray);
  if (!ray.best) return false;
  hit.collider = Ref<Collider>(&ray.best->Owner());
  hit.distance = ray.distance;
  hit.point = origin + dir * ray.distance;
  hit.normal = ray.normal;
  return true;
}

}  // namespace engine
