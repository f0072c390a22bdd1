#pragma once
// What a virtual camera's pipeline works on: the raw pose and the lens, passed from stage to stage
// (body, aim, noise, final), with extensions called after each stage.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

struct Lens {
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
};

// The stages in the order they run.
enum class CameraStage : uint8_t {
  Body,      // places the camera (FollowBody)
  Aim,       // turns it (LookAtAim); without one the object's own rotation stays
  Noise,     // shake; none yet, but extensions see the stage in its place
  Finalize,  // last call, for corrections that must see everything else
};
const char* StageName(CameraStage stage);

struct CameraState {
  Vec3 rawPosition{0.0f};
  Quat rawOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  Lens lens;
};

// Share of the remaining way that exponential damping covers in dt seconds: a damping of d seconds
// covers 99% of a still target's distance in d seconds, at any frame rate. 0 damping: all of it;
// dt of 0 (a time scale of 0): none of it.
float DampingFactor(float damping, float dt);

// The ease-in, ease-out curve of blends: 0 at 0, 1 at 1, flat at both ends.
float EaseInOut(float t);

}  // namespace engine
