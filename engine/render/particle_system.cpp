#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/data/registry.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// Takes the two ends in either order.
float Draw(RandomGenerator& random, Vec2 range) { return random.Range(std::min(range.x, range.y), std::max(range.x, range.y)); }

// Draws from the enclosing cube until a point falls inside the sphere, which spreads points evenly
// through the volume. About 52% of draws succeed, so two tries are typical, and the number of
// random values used varies.
Vec3 InsideUnitSphere(RandomGenerator& random) {
  for (;;) {
    const Vec3 p(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

void ReadShape(const nlohmann::json& json, EmitterShape& out, FieldContext& ctx) {
  if (json == "cone") {
    out = EmitterShape::Cone;
  } else if (json == "sphere") {
    out = EmitterShape::Sphere;
  } else if (json == "ring") {
    out = EmitterShape::Ring;
  } else {
    ctx.Expected("\"cone\", \"sphere\" or \"ring\"", json);
  }
}
nlohmann::json WriteShape(const EmitterShape& shape) {
  switch (shape) {
    case EmitterShape::Sphere: return "sphere";
    case EmitterShape::Ring: return "ring";
    case EmitterShape::Cone: break;
  }
  return "cone";
}

void ReadLook(const nlohmann::json& json, ParticleLook& out, FieldContext& ctx) {
  if (json == "bubble") {
    out = ParticleLook::Bubble;
  } else if (json == "glow") {
    out = ParticleLook::Glow;
  } else {
    ctx.Expected("\"bubble\" or \"glow\"", json);
  }
}
nlohmann::json WriteLook(const ParticleLook& look) { return look == ParticleLook::Glow ? "glow" : "bubble"; }

// The share of its life a particle has had, 0 at birth to 1 at death.
float Age(const Particle& p) { return std::clamp(1.0f - p.remainingLifetime / std::max(p.startLifetime, 1e-6f), 0.0f, 1.0f); }

// A key left out keeps the value already in out.
void ReadBurst(const nlohmann::json& json, ParticleBurst& out, FieldContext& ctx) {
  if (!json.is_object()) return ctx.Expected("a burst such as {\"time\": 0, \"count\": 10}", json);
  for (const auto& [key, value] : json.items()) {
    auto scope = ctx.Enter(key);
    if (key == "time") {
      ctx.Read(value, out.time);
    } else if (key == "count") {
      ctx.Read(value, out.count);
    } else {
      ctx.Error("a burst has only \"time\" and \"count\"");
    }
  }
  if (out.count < 0) ctx.Error("a burst's count cannot be negative");
}
nlohmann::json WriteBurst(const ParticleBurst& burst) { return {{"time", burst.time}, {"count", burst.count}}; }

}  // namespace

KELTRONA_REGISTER_VALUE(EmitterShape, ReadShape, WriteShape);
KELTRONA_REGISTER_VALUE(ParticleBurst, ReadBurst, WriteBurst);
KELTRONA_REGISTER_VALUE(ParticleLook, ReadLook, WriteLook);

KELTRONA_REGISTER_COMPONENT(ParticleSystem, 0) {
  type.Field("duration", &ParticleSystem::duration);
  type.Field("looping", &ParticleSystem::looping);
  type.Field("playOnAwake", &ParticleSystem::playOnAwake);
  type.Field("startLifetime", &ParticleSystem::startLifetime);
  type.Field("startSpeed", &ParticleSystem::startSpeed);
  type.Field("startSize", &ParticleSystem::startSize);
  type.Field("startColor", &ParticleSystem::startColor);
  type.Field("gravityModifier", &ParticleSystem::gravityModifier);
  type.Field("rateOverTime", &ParticleSystem::rateOverTime);
  type.Field("bursts", &ParticleSystem::bursts);
  type.Field("shape", &ParticleSystem::shape);
  type.Field("shapeAngle", &ParticleSystem::shapeAngle);
  type.Field("shapeRadius", &ParticleSystem::shapeRadius);
  type.Field("simulateInLocalSpace", &ParticleSystem::simulateInLocalSpace);
  type.Field("unscaledTime", &ParticleSystem::unscaledTime);
  // The store is reserved whole when the emitter starts.
  type.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, kMaxParticlesLimit);
  type.Field("fadeOut", &ParticleSystem::fadeOut);
  type.Field("seed", &ParticleSystem::seed);
  type.Field("canvasSpace", &ParticleSystem::canvasSpace);
  type.Field("look", &ParticleSystem::look);
  type.Field("onTop", &ParticleSystem::onTop);
  type.Field("colorOverLife", &ParticleSystem::colorOverLife);
  type.Field("sizeOverLife", &ParticleSystem::sizeOverLife);
  type.Field("stretch", &ParticleSystem::stretch).Range(0.0, 10.0);
  type.Operation("Play", &ParticleSystem::Play);
  type.Operation("Stop", &ParticleSystem::Stop);
  type.Operation("StopAndClear", &ParticleSystem::StopAndClear);
  type.Operation("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Reserve() {
  const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
  if (particles_.capacity() < cap) particles_.reserve(cap);
  if (!seeded_) {
    // With seed 0 the creation index is multiplied by a large odd number, so emitters made one
    // after another start from widely separated seeds.
    random_.InitState(static_cast<uint32_t>(seed != 0 ? seed : static_cast<int>(CreationIndex() * 2654435761u)));
    seeded_ = true;
  }
}

void ParticleSystem::Play() {
  Reserve();
  // Reserve seeds only once, so a fixed seed is set again here to make every Play repeat; with
  // seed 0 the sequence simply runs on. Particles still alive are left alone.
  if (seed != 0) random_.InitState(static_cast<uint32_t>(seed));
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
  nextBurst_ = 0;
  // Simulate stops at the first burst that is not yet due, so an early burst listed after a late
  // one would be held back.
  std::sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

// Live particles are kept, and Simulate goes on ageing and moving them.
void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::StopAndClear() {
  Stop();
  Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

// Works whether or not the emitter is playing. Whatever exceeds maxParticles is dropped, and a
// negative count does nothing.
void ParticleSystem::Emit(int count) {
  Reserve();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (particles_.size() >= static_cast<size_t>(std::max(maxParticles, 0))) return;
  Vec3 localPos, localDir;
  if (shape == EmitterShape::Sphere) {
    const Vec3 p = InsideUnitSphere(random_);
    localPos = p * shapeRadius;
    const float len = glm::length(p);
    localDir = len > 1e-5f ? p / len : kForward;
  } else if (shape == EmitterShape::Ring) {
    const float angle = random_.Range(0.0f, glm::two_pi<float>());
    localDir = Vec3(std::cos(angle), std::sin(angle), 0.0f);
    localPos = localDir * shapeRadius;
  } else {
    // A point on the cone's base disc, leaving at the angle its distance from the centre gives.
    const Vec2 disc = random_.InsideUnitCircle();
    localPos = Vec3(disc.x * shapeRadius, disc.y * shapeRadius, 0.0f);
    const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
    localDir = glm::normalize(Vec3(disc.x * spread, disc.y * spread, 1.0f));
  }
  const Transform& t = GetTransform();
  Particle p;
  p.position = simulateInLocalSpace ? localPos : t.TransformPoint(localPos);
  p.velocity = (simulateInLocalSpace ? localDir : t.TransformDirection(localDir)) * Draw(random_, startSpeed);
  p.startLifetime = std::max(Draw(random_, startLifetime), 1e-3f);
  p.remainingLifetime = p.startLifetime;
  p.size = Draw(random_, startSize);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // Age and move the live ones first, so new particles start their life this frame untouched.
  Vec3 gravity(0.0f, -kGravity * gravityModifier * dt, 0.0f);
  // Gravity pulls down the world, whichever way a local emitter faces.
  if (simulateInLocalSpace) gravity = GetTransform().InverseTransformDirection(gravity);
  // Survivors are packed to the front in their old order. kept never passes i, so no unread
  // particle is overwritten.
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0f) continue;
    p.velocity += gravity;
    p.position += p.velocity * dt;
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (emitting_) {
    // With a duration of 0 each step would be 0, remaining would never shrink and a looping
    // emitter would hang here.
    const float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0.0f && emitting_) {
      // A frame that crosses the cycle's end is split there, so bursts of both cycles fire. With a
      // duration of 1, a cycleTime_ of 0.9 and a dt of 0.3, the steps are 0.1 and then 0.2 from
      // the start of the next cycle.
      const float step = std::min(remaining, cycle - cycleTime_);
      const float reached = cycleTime_ + step;
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= reached) Emit(bursts[nextBurst_++].count);
      // Carries fractions of a particle between frames: a rate of 10 at 60 frames a second adds
      // 0.167 each time, so about every sixth frame emits one.
      emitDebt_ += std::max(rateOverTime, 0.0f) * step;
      const int whole = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(whole);
      for (int i = 0; i < whole; ++i) EmitOne();
      cycleTime_ = reached;
      remaining -= step;
      if (cycleTime_ >= cycle) {
        cycleTime_ = 0.0f;
        nextBurst_ = 0;
        // Ends the loop as well, dropping whatever is left of the frame.
        if (!looping) emitting_ = false;
      }
    }
  }
  // A one-shot emitter has finished once it stopped emitting and its last particle is gone.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
  Color c = particle.color;
  const float age = Age(particle);
  if (!colorOverLife.empty()) {
    // Evenly spaced keys from birth to death, blended between neighbours.
    const float at = age * static_cast<float>(colorOverLife.size() - 1);
    const size_t i = std::min(static_cast<size_t>(at), colorOverLife.size() - 1);
    const size_t j = std::min(i + 1, colorOverLife.size() - 1);
    const float u = at - static_cast<float>(i);
    const Color& a = colorOverLife[i];
    const Color& b = colorOverLife[j];
    c.r *= a.r + (b.r - a.r) * u;
    c.g *= a.g + (b.g - a.g) * u;
    c.b *= a.b + (b.b - a.b) * u;
    c.a *= a.a + (b.a - a.a) * u;
  }
  if (fadeOut) c.a *= 1.0f - age;
  return c;
}

float ParticleSystem::SizeOf(const Particle& particle) const {
  return particle.size * (sizeOverLife.x + (sizeOverLife.y - sizeOverLife.x) * Age(particle));
}

Vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
  return simulateInLocalSpace ? GetTransform().TransformPoint(particle.position) : particle.position;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  // Grows out but never shrinks it, so callers must go by the returned count; entries past it are
  // left over from before.
  if (out.size() < particles_.size()) out.resize(particles_.size());
  std::copy(particles_.begin(), particles_.end(), out.begin());
  return static_cast<int>(particles_.size());
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  Reserve();
  // Particles beyond maxParticles are cut off the end.
  const size_t n = std::min(particles.size(), static_cast<size_t>(std::max(maxParticles, 0)));
  particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::OnEnable() {
  RenderComponent::OnEnable();
  // Play rewinds the cycle, so with playOnAwake set each enabling starts emission afresh.
  if (playOnAwake) Play();
}

void ParticleSystem::Enlist(RenderSystem& system) { system.particleSystems.Add(this); }
void ParticleSystem::Delist(RenderSystem& system) { system.particleSystems.Remove(this); }

}  // namespace engine
