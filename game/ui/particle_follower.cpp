/*
 * Rewrites the velocities of the live particles each frame so that they head for a point worked
 * out once, on the first frame. The particles are copied out, compared with that point as canvas
 * points, and written back together.
 */
#include "game/ui/particle_follower.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "game/ui/ui_follower.h"

namespace Keltrona {

KELTRONA_REGISTER_COMPONENT(ParticleFollower, 0) {
  type.Field("Target", &ParticleFollower::Target);
  type.Field("mainCanvas", &ParticleFollower::mainCanvas);
  type.Field("mainCam", &ParticleFollower::mainCam);
}

void ParticleFollower::OnFirstFrame() {
  particleEffect = GetComponent<engine::ParticleSystem>();
  if (!particleEffect) throw std::runtime_error(Owner().Path() + ": ParticleFollower needs a ParticleSystem on its object");
  // Taken once, so a target that moves later is not followed.
  targetPos = CanvasPointOf(Target->GetTransform().Position(), true, mainCam.Get(), *mainCanvas);
}

void ParticleFollower::OnFrame() {
  engine::ParticleSystem& effect = *particleEffect;
  const int count = effect.GetParticles(particles);
  if (count == 0) return;
  const engine::RectTransform& canvas = *mainCanvas;
  for (int i = 0; i < count; ++i) {
    engine::Particle& particle = particles[static_cast<size_t>(i)];
    const engine::Vec3 p = CanvasPointOf(particle.position, effect.canvasSpace, mainCam.Get(), canvas);
    const float age = particle.startLifetime - particle.remainingLifetime;
    const engine::Vec3 toTarget = targetPos - p;
    // The negated comparison below also catches NaN, which would otherwise spread into the
    // velocity.
    const float d = glm::length(toTarget);
    // On the target there is no direction to go: the particle stays where it is.
    if (!(d > 1e-6f) || !std::isfinite(d)) {
      particle.velocity = engine::Vec3(0.0f);
      continue;
    }
    // The distance cancels out, leaving toTarget * age / 1.5: a particle 300 units away at age 0.5
    // gets a speed of 100.
    particle.velocity = toTarget / d * age * d / kPullDivisor;
  }
  effect.SetParticles(std::span<const engine::Particle>(particles.data(), static_cast<size_t>(count)));
}

}  // namespace Keltrona
