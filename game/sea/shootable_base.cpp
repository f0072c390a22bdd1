/*
 * Carries an item from the harpoon hit to the diver's basket. HookOnHarpoon lists it as caught and
 * hangs it on the holder, StartHop detaches it and jumps it, and the landing calls the derived
 * class's StartBasketPhase. FlyToBasket and SwimToward each do one frame of movement, so they have
 * to be called again every frame until the target is reached.
 */
#include "game/sea/shootable_base.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/outline.h"
#include "game/diver/player_movement.h"
#include "game/sea/catch_links.h"
#include "game/sea/collecter_basket.h"

using engine::Vec3;

namespace {

// Below this squared length a direction has no heading worth turning to.
constexpr float kNoDirection = 1e-10f;

}  // namespace

void ShootableBase::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

void ShootableBase::AddNewPathPoint() { path.emplace_back(0.0f); }

void ShootableBase::EndHop() {
  _hop.Kill();
  _hop = {};
}

void ShootableBase::DisableColliderAndOutline() {
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (auto* outline = GetComponent<engine::Outline>()) outline->SetEnabled(false);
}

void ShootableBase::HookOnHarpoon(bool stopSwimming) {
  DisableColliderAndOutline();
  catch_links::Basket(*this).CollectedItems().emplace_back(this);
  // Cleared before StartPull, so work that a derived class adds to UpdatePhase there is not wiped.
  if (stopSwimming) UpdatePhase.Clear();
  StartPull();
  GetTransform().SetParent(&catch_links::FishCatcher(*this), true);
}

void ShootableBase::StartHop() {
  engine::Transform& t = GetTransform();
  t.SetParent(nullptr, true);
  _hop = engine::Jump(t, t.Position() + Vec3(0.0f, kHopRise, 0.0f), kHopHeight, 1, kHopSeconds);
  _hop.OnComplete([this] {
    // The handle is dropped first, so the basket phase starts with no hop recorded.
    _hop = {};
    StartBasketPhase();
  });
}

bool ShootableBase::FlyToBasket(float arrivalDistance) {
  CollecterBasket& basket = catch_links::Basket(*this);
  const Vec3 target = basket.GetTransform().Position();
  engine::Transform& t = GetTransform();
  const float dt = engine::Time::DeltaTime();
  // Each frame closes a share of the remaining gap: at 1/60 s that is 1/30, so a scale of 1
  // becomes about 0.972.
  t.SetLocalScale(engine::Lerp(t.LocalScale(), Vec3(kBasketScale), kShrinkRate * dt));
  const Vec3 moved = engine::MoveTowards(t.Position(), target, kBasketSpeed * dt);
  t.SetPosition(moved);
  // An arrivalDistance of 0 would never count as arrival, since no distance is below 0.
  if (glm::distance(moved, target) >= arrivalDistance) return false;
  UpdatePhase.Clear();
  basket.PutItemToBasket(Owner());
  return true;
}

Vec3 ShootableBase::SwimToward(const Vec3& target, float speed, float turnRate) {
  engine::Transform& t = GetTransform();
  const float dt = engine::Time::DeltaTime();
  const Vec3 moved = engine::MoveTowards(t.Position(), target, speed * dt);
  const Vec3 way = target - moved;
  // The limit is on the squared length, so it means about 0.00001 units.
  if (glm::dot(way, way) < kNoDirection) {
    t.SetPosition(moved);
    return moved;
  }
  const engine::Quat look = engine::LookRotation(way, engine::kUp);  // it normalises
  t.SetPositionAndRotation(moved, engine::Lerp(t.Rotation(), look, dt * turnRate));
  return moved;
}
