#pragma once
// GrappleEffect: the harpoon's rope. It shoots out from its anchor toward a point, waving as it goes
// (a straight line plus two curve-shaped waves, Perlin noise and a gravity sag, each scaled by curves),
// and is reeled back in from whatever shape it has. The diver puts the harpoon on the rope's last point
// each frame, so the rope's motion is the harpoon's flight. The rope turns itself round when its tip
// reaches the target or its reach is full, and ends the shot when the tip is back in.

#include "engine/animation/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/asset.h"
#include "engine/render/line_renderer.h"

class GrappleEffect final : public engine::Component {
 public:
  // Tip distances that count as arrived: at the target on the way out, at the anchor on the way back.
  static constexpr float kArrivalDistance = 0.75f;
  static constexpr float kReturnedDistance = 0.3f;
  // A return that has stopped closing in by less than this per frame, at full reach, is in.
  static constexpr float kStalledStep = 1e-3f;
  static constexpr int kMinSegments = 2;

  float Speed = 3.0f;          // rope clock rate per second of scaled time
  float SpiralSpeed = 4.0f;    // extra factor on the wave clock
  float DistanceSpeed = 2.0f;  // reach fraction per unit of the rope clock
  float Gravity = 0.5f;        // sag height in world units before its curves
  int Segments = 100;          // points in the line
  engine::Vec2 Magnitude{1.0f, 1.0f};  // x: sideways wave, y: upward wave
  float Frequency = 0.5f;
  float HorizontalOffset = 0.25f;
  float Strength = 0.5f;  // noise size
  float Scale = 0.25f;    // how fast the noise changes along the rope
  // Designer curves; an unset curve is 0 everywhere.
  engine::Asset<engine::AnimationCurve> Curve;
  engine::Asset<engine::AnimationCurve> MagnitudeOverTime;
  engine::Asset<engine::AnimationCurve> MagnitudeOverDistance;
  engine::Asset<engine::AnimationCurve> GravityOverDistance;
  engine::Asset<engine::AnimationCurve> GravityOverTime;

  engine::Ref<engine::LineRenderer> lineRenderer;
  // This frame's work: GoForward, PullBack or nothing.
  engine::EventList UpdatePhase;

  void OnCreate() override;
  void OnFrame() override;

  // Starts the outward flight toward a world point, from the diver's muzzle.
  void DoGrapple(const engine::Vec3& grapplePoint);
  // Starts the return from the rope's present shape.
  void DoPullBack();
  // Ends a shot at once (level reset): the rope idle and hidden.
  void StopRope();

  bool IsOutward() const { return UpdatePhase.Contains(const_cast<GrappleEffect*>(this), &GrappleEffect::GoForward); }
  bool IsReturning() const { return UpdatePhase.Contains(const_cast<GrappleEffect*>(this), &GrappleEffect::PullBack); }
  float ScaledTimeOffset() const { return scaledTimeOffset; }
  float SpiralTimeOffset() const { return spiralTimeOffset; }
  const engine::Vec3& GrapplePoint() const { return grapplePoint; }

  // The phases, one frame each (public so the phase list can name them).
  void GoForward();
  void PullBack();

 private:
  engine::LineRenderer& Line() const;
  // The end of the return: line hidden, harpoon handed back.
  void EndShot();

  float scaledTimeOffset = 0.0f;
  float spiralTimeOffset = 0.0f;
  float lastGrappleTime = 0.0f;
  engine::Vec3 grapplePoint{0.0f};
  float _lastTipDistance = 0.0f;  // the tip's distance from the anchor a frame ago (return)
};
