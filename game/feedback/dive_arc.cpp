#include "game/feedback/dive_arc.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "game/diver/player_movement.h"
#include "game/flow/execution_order.h"

KELTRONA_REGISTER_COMPONENT(DiveArc, ExecutionOrder::kBeforeRig) {
  type.Field("hips", &DiveArc::hips);
  type.Field("gunArm", &DiveArc::gunArm);
  type.Field("freeArm", &DiveArc::freeArm);
}

namespace {
constexpr const char* kJumpState = "Jump";
constexpr const char* kAirState = "Air";
}

void DiveArc::OnFirstFrame() {
  _animator = GetComponent<engine::Animator>();
  if (!_animator) throw std::runtime_error(Owner().Path() + ": DiveArc needs the diver's Animator");
  if (!hips) throw std::runtime_error(Owner().Path() + ": DiveArc.hips is not set");
  _diver = GetComponent<PlayerMovement>();
  _lastPosition = GetTransform().Position();
}

float DiveArc::LeanFor(const engine::Vec3& velocity) {
  const float level = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
  if (level < 1e-4f && std::abs(velocity.y) < 1e-4f) return 90.0f;
  const float climb = glm::degrees(std::atan2(velocity.y, level));
  return std::clamp(90.0f - climb, kMinLean, kMaxLean);
}

void DiveArc::OnFrame() {
  if (!_posed) return;
  _posed = false;
  hips->SetLocalRotation(_clipHips);
  if (engine::Transform* arm = gunArm.Get(); arm && freeArm) arm->SetLocalRotation(_clipArm);
}

void DiveArc::OnLateFrame() {
  const engine::Vec3 position = GetTransform().Position();
  const engine::Vec3 moved = position - _lastPosition;
  _lastPosition = position;
  const float dt = engine::Time::DeltaTime();
  const std::string& state = _animator->CurrentStateName();
  const bool settled = _animator->NextStateName().empty();
  const bool inAir = state == kAirState && settled;
  const bool jumping = state == kJumpState || state == kAirState || _animator->NextStateName() == kAirState;
  if (!jumping || dt <= 0.0f || (_diver && _diver->CanAttack())) {
    _leaning = false;
    return;
  }
  engine::Transform& h = *hips;
  _clipHips = h.LocalRotation();
  engine::Transform* arm = gunArm.Get();
  const engine::Transform* other = freeArm.Get();
  if (arm && other) {
    _clipArm = arm->LocalRotation();
    arm->SetLocalRotation(Mirrored(other->LocalRotation()));
  }
  _posed = true;
  if (!inAir) {
    _leaning = false;
    return;
  }
  if (!_leaning) {
    // From the clip's lean, so the change of state shows no jump.
    _lean = engine::EulerAngles(h.LocalRotation()).x;
    if (_lean > 180.0f) _lean -= 360.0f;
    _leaning = true;
  }
  const float target = LeanFor(moved / dt);
  _lean += (target - _lean) * std::min(kTurnRate * dt, 1.0f);
  h.SetLocalRotation(engine::Euler(_lean, 0.0f, 0.0f));
}
