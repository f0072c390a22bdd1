#include "game/sea/shark.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "game/diver/move_modifier.h"
#include "game/sea/fish.h"
#include "game/services/trace.h"

using engine::Vec3;

KELTRONA_REGISTER_COMPONENT(Shark, 0) {
  type.Field("moveModifier", &Shark::moveModifier);
  type.Field("moveSpeed", &Shark::moveSpeed);
}

namespace {

// Compared with a squared length, so points closer than 0.00001 units count as coinciding;
// normalizing a zero vector would give an unusable rotation.
constexpr float kNoDirection = 1e-10f;

// A fish still worth hunting: there, and caught by nobody yet.
bool Huntable(const engine::Ref<engine::Transform>& fish) {
  const engine::Transform* t = fish.Get();
  if (!t) return false;
  const ShootableBase* base = t->Owner().GetComponent<ShootableBase>();
  return base && !base->isCatch;
}

// The rotation that looks from `from` toward `to`, or `current` when they coincide.
engine::Quat LookFrom(const Vec3& from, const Vec3& to, const engine::Quat& current) {
  const Vec3 way = to - from;
  if (glm::dot(way, way) < kNoDirection) return current;
  return engine::LookRotation(glm::normalize(way), engine::kUp);
}

}  // namespace

void Shark::OnEnable() {
  if (!anim) anim = GetComponent<engine::Animator>();
  // The animator stays off while the shark waits; StartHunting switches it on.
  if (engine::Animator* a = anim.Get()) a->SetEnabled(false);
  if (MoveModifier* zone = moveModifier.Get()) zone->AddShark(*this);
  _targetTrans = nullptr;
  _ateFish = false;
  FindAllTargets();
}

void Shark::OnFrame() {
  if (!UpdatePhase.Empty()) UpdatePhase.Raise();
}

void Shark::Rank(std::vector<Ranked>& pairs) const {
  const Vec3 here = GetTransform().Position();
  for (Ranked& pair : pairs) {
    const float d = glm::distance(here, pair.first->Position());
    // A position gone bad (not a number) ranks last, so the order stays a proper one.
    pair.second = std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
  }
  // A stable insertion sort: ties keep the list's order, and a retarget in the middle of a hunt sorts
  // in place with no buffer of its own (std::stable_sort takes one from the heap). A zone holds a
  // handful of fish.
  for (size_t i = 1; i < pairs.size(); ++i) {
    Ranked moving = pairs[i];
    size_t j = i;
    for (; j > 0 && moving.second < pairs[j - 1].second; --j) pairs[j] = pairs[j - 1];
    pairs[j] = moving;
  }
}

void Shark::FindAllTargets() {
  std::vector<Ranked> pairs;
  if (const MoveModifier* zone = moveModifier.Get()) {
    for (const engine::Ref<Fish>& fish : zone->fishes) {
      if (Fish* f = fish.Get(); f && !f->isCatch) pairs.emplace_back(&f->GetTransform(), 0.0f);
    }
  }
  Rank(pairs);
  sortedDistances = std::move(pairs);
  // With no prey _targetTrans stays null, and StartHunting then does nothing.
  if (sortedDistances.empty()) return;
  _targetTrans = sortedDistances.front().first;
  for (const Ranked& pair : sortedDistances) {
    auto* fish = pair.first->Owner().GetComponent<ShootableBase>();
    // Enabled again, the shark is still on the list once.
    if (!fish->OnCatch.Contains(this, &Shark::RemoveFromTargets)) fish->OnCatch.Append(this, &Shark::RemoveFromTargets);
  }
}

void Shark::StartHunting() {
  if (!_targetTrans) return;
  if (engine::Animator* a = anim.Get()) a->SetEnabled(true);
  UpdatePhase.Replace(this, &Shark::MoveToTarget);
}

void Shark::MoveToTarget() {
  engine::Transform& t = GetTransform();
  const float step = moveSpeed * engine::Time::DeltaTime();
  const engine::Transform* target = _targetTrans.Get();
  if (!target) {
    // Without a target, as in the pause after a bite, the shark swims straight on. The point ahead
    // only gives the direction; the step sets the distance, so a moveSpeed of 4 over 0.02 s covers
    // 0.08 units.
    t.SetPosition(engine::MoveTowards(t.Position(), t.Position() + t.Forward() * kAheadDistance, step));
    return;
  }
  const Vec3 prey = target->Position();
  Vec3 position = t.Position();
  // The approach ends at 1.75, inside the bite range of 1.85, so a shark that has stopped can
  // still bite once it has turned far enough.
  if (glm::distance(position, prey) > kCloseDistance) {
    position = engine::MoveTowards(position, prey, step);
    t.SetPosition(position);
  }
  const engine::Quat look = LookFrom(position, prey, t.Rotation());
  const engine::Quat turned = engine::Lerp(t.Rotation(), look, engine::Time::DeltaTime() * kChaseTurnRate);
  t.SetRotation(turned);
  if (glm::distance(position, prey) < kBiteDistance && engine::Angle(turned, look) < kBiteAngle) EatTheTarget();
}

void Shark::EatTheTarget() {
  if (engine::Animator* a = anim.Get()) a->SetTrigger("Bite");
  // Set before SharkBite, which raises OnCatch and so reaches RemoveFromTargets: the bitten fish
  // leaves the list there, but the next target is chosen only after the pause.
  _ateFish = true;
  engine::Transform* target = _targetTrans.Get();
  if (game::Trace::On()) {
    game::Trace::Event("shark_bite", {{"shark", Owner().Name()}, {"fish", target ? target->Owner().Name() : ""}});
  }
  if (target) {
    if (auto* fish = target->Owner().GetComponent<ShootableBase>()) fish->SharkBite(GetTransform());
  }
  _targetTrans = nullptr;
  StartRoutine(Delayer([this] { FindNewTarget(); }));
}

engine::Routine Shark::Delayer(std::function<void()> callback) {
  co_await engine::WaitSeconds(kPauseSeconds);
  callback();
}

void Shark::FindNewTarget() {
  // Fish caught meanwhile left through RemoveFromTargets; one whose object went is dropped here.
  std::erase_if(sortedDistances, [](const Ranked& pair) { return !Huntable(pair.first); });
  if (sortedDistances.empty()) {
    _targetTrans = nullptr;
    const Vec3 p = GetTransform().Position();
    const int r = engine::Random::Range(-5, 5);
    _targetPos = Vec3(p.x, p.y - kDiveDepth, p.z - static_cast<float>(r));
    engine::Log(_ateFish ? "True" : "False");
    if (_ateFish) {
      StartRoutine(Delayer([this] { StartDive(); }));
    } else {
      StartDive();
    }
  } else {
    // Ranked where it stands: nothing holds the list meanwhile (a catch retargets after its walk).
    Rank(sortedDistances);
    _targetTrans = sortedDistances.front().first;
  }
  _ateFish = false;
}

void Shark::StartDive() {
  if (game::Trace::On()) game::Trace::Event("shark_dive", {{"shark", Owner().Name()}});
  UpdatePhase.Replace(this, &Shark::MoveToDepths);
}

void Shark::RemoveFromTargets() {
  // Every caught fish leaves first; the shark then retargets at most once, from a list that no
  // longer changes under it.
  bool lostTarget = false;
  // The whole list is filtered by isCatch because OnCatch does not say which fish raised it.
  std::erase_if(sortedDistances, [&](const Ranked& pair) {
    if (Huntable(pair.first)) return false;
    if (pair.first == _targetTrans) lostTarget = true;
    return true;
  });
  if (lostTarget && !_ateFish) FindNewTarget();
}

void Shark::MoveToDepths() {
  engine::Transform& t = GetTransform();
  const float dt = engine::Time::DeltaTime();
  const Vec3 position = engine::MoveTowards(t.Position(), _targetPos, moveSpeed * dt);
  t.SetPositionAndRotation(position, engine::Lerp(t.Rotation(), LookFrom(position, _targetPos, t.Rotation()), dt * kDiveTurnRate));
  // An empty phase leaves the shark active but still, within 0.5 units of its resting point, and
  // IsResting then reports true.
  if (glm::distance(position, _targetPos) < kRestDistance) UpdatePhase.Clear();
}
