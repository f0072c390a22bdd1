/*
 * Drives a rope drawn by a line renderer through one phase at a time, held in UpdatePhase and run
 * by OnFrame. DoGrapple installs GoForward, which rebuilds the points from the anchor each frame
 * until it asks the diver to pull back. DoPullBack installs PullBack, which shifts the points left
 * by the last frame until EndShot hides the line and tells the diver. Both phases run on the clock
 * scaledTimeOffset, which restarts at zero for each, so the curves over time start again too.
 */
#include "game/diver/grapple_effect.h"

#include <stdexcept>

#include "engine/core/noise.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "game/diver/harpoon.h"
#include "game/diver/player_movement.h"
#include "game/flow/execution_order.h"

KELTRONA_REGISTER_COMPONENT(GrappleEffect, ExecutionOrder::kRope) {
  type.Field("Speed", &GrappleEffect::Speed).AtLeast(0);
  type.Field("SpiralSpeed", &GrappleEffect::SpiralSpeed);
  // Must be positive: the reach grows only through this factor, and a full reach is what turns the
  // rope round when its tip misses the target.
  type.Field("DistanceSpeed", &GrappleEffect::DistanceSpeed).Above(0);
  type.Field("Gravity", &GrappleEffect::Gravity);
  type.Field("Segments", &GrappleEffect::Segments).Range(GrappleEffect::kMinSegments, 100000);
  type.Field("Magnitude", &GrappleEffect::Magnitude);
  type.Field("Frequency", &GrappleEffect::Frequency);
  type.Field("HorizontalOffset", &GrappleEffect::HorizontalOffset);
  type.Field("Strength", &GrappleEffect::Strength);
  type.Field("Scale", &GrappleEffect::Scale);
  type.Field("Curve", &GrappleEffect::Curve);
  type.Field("MagnitudeOverTime", &GrappleEffect::MagnitudeOverTime);
  type.Field("MagnitudeOverDistance", &GrappleEffect::MagnitudeOverDistance);
  type.Field("GravityOverDistance", &GrappleEffect::GravityOverDistance);
  type.Field("GravityOverTime", &GrappleEffect::GravityOverTime);
}

namespace {

float Sample(const engine::Asset<engine::AnimationCurve>& curve, float t) {
  const engine::AnimationCurve* c = curve.Get();
  return c ? c->Evaluate(t) : 0.0f;
}

// A zero vector stays zero instead of being divided by its length, which would put NaN into the
// line's points when the tip lies on the anchor.
engine::Vec3 NormalizedOrZero(const engine::Vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : engine::Vec3(0.0f);
}

}  // namespace

void GrappleEffect::OnCreate() { lineRenderer = GetComponent<engine::LineRenderer>(); }

void GrappleEffect::OnFrame() {
  const engine::LineRenderer* line = lineRenderer.Get();
  // A disabled line also pauses the phase: the clocks stand still until it is enabled again.
  if (line && line->Enabled() && !UpdatePhase.Empty()) UpdatePhase.Raise();
}

engine::LineRenderer& GrappleEffect::Line() const {
  engine::LineRenderer* line = lineRenderer.Get();
  if (!line) throw std::runtime_error("GrappleEffect on " + Owner().Path() + ": the object has no line renderer");
  return *line;
}

// The segment count, the line and the muzzle are checked before anything changes, so a shot that
// cannot start leaves the previous state as it was.
void GrappleEffect::DoGrapple(const engine::Vec3& point) {
  if (Segments < kMinSegments) {
    throw std::invalid_argument("GrappleEffect on " + Owner().Path() + ": Segments is " + std::to_string(Segments) +
                                ", a rope needs at least " + std::to_string(kMinSegments));
  }
  engine::LineRenderer& line = Line();
  engine::Transform* muzzle = PlayerMovement::Require("GrappleEffect.DoGrapple").shootPos.Get();
  if (!muzzle) throw std::runtime_error("GrappleEffect on " + Owner().Path() + ": the diver has no shootPos");
  line.SetEnabled(true);
  grapplePoint = point;
  scaledTimeOffset = spiralTimeOffset = 0.0f;
  if (line.PositionCount() != Segments) line.SetPositionCount(Segments);
  // Used on the way out as an offset into the noise, so that shots fired at different times wobble
  // differently.
  lastGrappleTime = static_cast<float>(engine::Time::Now() * 10.0);
  const engine::Vec3 start = muzzle->Position();
  // Gathers the whole line at the muzzle, so that no point still shows the shape of the last shot.
  for (int i = 0; i < line.PositionCount(); ++i) line.SetPosition(i, start);
  UpdatePhase.Replace(this, &GrappleEffect::GoForward);
}

// Keeps the points where they are and restarts only the clocks. The tip's distance is measured
// here so that the first PullBack frame has a value to compare with.
void GrappleEffect::DoPullBack() {
  scaledTimeOffset = spiralTimeOffset = 0.0f;
  lastGrappleTime = static_cast<float>(engine::Time::Now() * 10.0);
  const engine::LineRenderer& line = Line();
  _lastTipDistance = line.PositionCount() > 0
                         ? glm::distance(line.GetPosition(line.PositionCount() - 1), GetTransform().Position())
                         : 0.0f;
  UpdatePhase.Replace(this, &GrappleEffect::PullBack);
}

// Goes to the reference directly rather than through Line, so an object without a line renderer
// can be stopped without an error. Neither the harpoon nor the diver is told.
void GrappleEffect::StopRope() {
  UpdatePhase.Clear();
  if (engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
}

void GrappleEffect::GoForward() {
  engine::LineRenderer& line = Line();
  const engine::Transform& t = GetTransform();
  const engine::Vec3 anchor = t.Position();
  const engine::Vec3 up = t.Up();
  const engine::Vec3 right = t.Right();
  const float dt = engine::Time::DeltaTime();

  const engine::Vec3 d = grapplePoint - anchor;
  const engine::Vec3 dir = NormalizedOrZero(d);
  const float fullLength = glm::length(d);
  // Read before the clock advances, so the first frame has no reach. With Speed 3, DistanceSpeed 2
  // and frames of 0.05 seconds, k runs 0, 0.3, 0.6, 0.9 and then 1.
  const float k = glm::clamp(scaledTimeOffset * DistanceSpeed, 0.0f, 1.0f);
  scaledTimeOffset += Speed * dt;
  if (k < 1.0f) spiralTimeOffset += Speed * SpiralSpeed * dt;
  const float reach = k * fullLength;

  bool turned = false;
  const float magnitudeTime = Sample(MagnitudeOverTime, scaledTimeOffset);
  const float gravityTime = Sample(GravityOverTime, scaledTimeOffset);
  for (int i = 0; i < line.PositionCount(); ++i) {
    // Divides by the count, not the count less one, so u never gets to 1: with 100 points the last
    // one sits at 0.99 of the reach.
    const float u = static_cast<float>(i) / static_cast<float>(line.PositionCount());
    const engine::Vec3 offset = dir * (reach * u);
    const engine::Vec3 base = anchor + offset;
    const float s = glm::length(offset);
    // Grows with distance along the rope and falls as the spiral clock runs, so with positive
    // settings the crests travel outward. At Frequency 0.5, a point 4 units out with the clock at
    // 1 samples Curve at 0.5 * 4 - 1 = 1.
    const float w = s * Frequency - spiralTimeOffset;
    engine::Vec3 upWave = up * (Sample(Curve, w) * Magnitude.y);
    engine::Vec3 sideWave = right * (Sample(Curve, w + HorizontalOffset) * Magnitude.x);
    const float h = scaledTimeOffset - u * Scale + lastGrappleTime;
    upWave += up * (Strength * 2.0f * (engine::PerlinNoise(0.0f, h) - 0.5f));
    sideWave += right * (Strength * 2.0f * (engine::PerlinNoise(h, 0.0f) - 0.5f));
    const float m = magnitudeTime * Sample(MagnitudeOverDistance, u);
    const engine::Vec3 p = base + upWave * m + sideWave * m +
                           engine::kUp * (Sample(GravityOverDistance, u) * gravityTime * Gravity);
    line.SetPosition(i, p);
    // Looks at the last point on every pass, so until i gets there the test sees its position from
    // before this frame. The flag keeps the request to turn round to one per frame.
    if (!turned && glm::distance(line.GetPosition(line.PositionCount() - 1), grapplePoint) <= kArrivalDistance) {
      turned = true;
      PlayerMovement::Require("GrappleEffect.GoForward").PullBack();
    }
  }
  // At full reach the tip may still be short of the target (few segments, an anchor behind the
  // muzzle, big waves): turn round anyway, or the gun would stay locked for the rest of the level.
  if (!turned && k >= 1.0f) PlayerMovement::Require("GrappleEffect.GoForward").PullBack();
}

void GrappleEffect::PullBack() {
  engine::LineRenderer& line = Line();
  const int n = line.PositionCount();
  if (n == 0) {
    EndShot();
    return;
  }
  const engine::Vec3 anchor = GetTransform().Position();
  const float dt = engine::Time::DeltaTime();
  const engine::Vec3 tip = line.GetPosition(n - 1);
  const engine::Vec3 d = tip - anchor;
  const engine::Vec3 dir = NormalizedOrZero(d);
  const float tipDistance = glm::length(d);
  // Starts from 0 again because DoPullBack reset the clock, so the pull builds up gradually.
  const float k = glm::clamp(scaledTimeOffset * DistanceSpeed, 0.0f, 1.0f);
  scaledTimeOffset += Speed * dt;
  if (k < 1.0f) spiralTimeOffset += Speed * SpiralSpeed * dt;
  const float reach = k * tipDistance;

  // A tip held off by the sag or a moving anchor stops closing in before it is within reach of the
  // anchor: once the reach is full and the tip gains nothing more, it is in.
  const bool stalled = k >= 1.0f && _lastTipDistance - tipDistance < kStalledStep;
  // Stored only after the stall test has used the old value. At full reach, going from 0.5 to
  // 0.4995 gains 0.0005, less than kStalledStep, and counts as stalled; so does a tip that moved
  // away.
  _lastTipDistance = tipDistance;

  const float gravityTime = Sample(GravityOverTime, scaledTimeOffset);
  for (int i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n);
    const engine::Vec3 c = line.GetPosition(i);
    // Each point moves by its own share of the reach, starting from its present place. With the
    // tip 10 units out and k at 1, point 99 of 100 moves 9.9 units, while point 0 does not move.
    engine::Vec3 p = c - dir * (reach * u);
    p += engine::kUp * (Sample(GravityOverDistance, 1.0f - u) * gravityTime * Gravity);
    // A fixed nudge of 0.1 per call toward the anchor, on top of the shared direction, draws in
    // points that lie off the straight line.
    if (i > 0) p += NormalizedOrZero(anchor - c) * 0.1f;
    const bool last = i == n - 1;
    // Tests where the point was before this frame's move. Points that are in snap to the anchor
    // one by one, but only the last one ends the shot.
    if (glm::distance(c, anchor) < kReturnedDistance || (last && stalled)) {
      line.SetPosition(i, anchor);
      if (last) {
        EndShot();
        return;
      }
    } else {
      line.SetPosition(i, p);
    }
  }
}

// Hides the line and clears the phase before looking for the diver, so the rope is already idle if
// that lookup throws.
void GrappleEffect::EndShot() {
  Line().SetEnabled(false);
  UpdatePhase.Clear();
  PlayerMovement& gun = PlayerMovement::Require("GrappleEffect.PullBack");
  // Cleared first: a hand-over that fails must not leave the harpoon unable to catch for the level.
  if (Harpoon* harpoon = gun.harpoonScript.Get()) harpoon->isHit = false;
  gun.RemoveHarpoonFromLine();
}
