#pragma once
// ParticleSystem: an emitter of small camera-facing discs, simulated in world space on scaled game
// time (slow motion slows the particles too), or with unscaledTime on real time (a flourish of the
// camera's own that must be over in a moment whatever the game's pace). The particle store is sized
// by maxParticles when the emitter starts, so a steady frame allocates nothing.
//
// Emission: `rateOverTime` particles per second plus bursts at set times of each cycle of `duration`
// seconds; a looping emitter starts a new cycle when one ends, a one-shot one stops emitting.
// Start values are drawn uniformly from their min..max ranges (x..y). Particles leave the shape
// (a cone opening along the object's +z, a sphere, or a ring) and fall with `gravityModifier` x 9.81.
// The emitter draws from a generator of its own, so particles never disturb the game's seeded draws.
// With simulateInLocalSpace the particles live in the emitter's own space and move with it (bubbles
// that stay in front of a moving camera); their positions and velocities are then local.
//
// Looks: a bubble (a clear disc with a bright rim) or a glow (a soft spot with a hot core). Over its
// life a particle's colour runs through `colorOverLife` (evenly spaced, times its start colour) and
// its size from sizeOverLife.x to .y times its start size; with `stretch` it is drawn drawn out
// along its motion on screen, as long as the way it travels in that many seconds (a streak, a spark,
// a falling drop), and as wide as its size.

#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/render_component.h"

namespace engine {

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
  float size = 1.0f;
  Color color = Color::White();
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
};

// Ring: the edge of a circle in the object's xy plane, leaving outward (a burst around a canvas
// widget that clears the widget itself).
enum class EmitterShape : uint8_t { Cone, Sphere, Ring };
enum class ParticleLook : uint8_t { Bubble, Glow };

// The most particles one emitter may keep (files are refused beyond it): about 5 MB of store.
inline constexpr int kMaxParticlesLimit = 100000;

class ParticleSystem final : public RenderComponent {
 public:
  // Settings (designer data).
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  Vec2 startLifetime{5.0f, 5.0f};
  Vec2 startSpeed{5.0f, 5.0f};
  Vec2 startSize{1.0f, 1.0f};
  Color startColor = Color::White();
  float gravityModifier = 0.0f;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  EmitterShape shape = EmitterShape::Cone;
  float shapeAngle = 25.0f;  // cone half-angle, degrees
  float shapeRadius = 1.0f;  // cone base, sphere or ring radius
  int maxParticles = 1000;
  bool fadeOut = true;       // alpha follows the remaining share of life
  int seed = 0;              // non-zero: every Play restarts this sequence; 0: a seed of its own
  bool canvasSpace = false;  // drawn by the canvas it sits on (sizes in canvas units), not by the camera
  bool simulateInLocalSpace = false;
  bool unscaledTime = false;         // runs on real seconds: slow motion does not hold it
  ParticleLook look = ParticleLook::Bubble;
  std::vector<Color> colorOverLife;  // empty: the start colour all life long
  Vec2 sizeOverLife{1.0f, 1.0f};     // size factor at birth and at death
  float stretch = 0.0f;              // seconds of travel it is drawn along; 0: round
  bool onTop = false;                // glow drawn after the scene without a depth test: nothing hides it

  // How a live particle is drawn now: its colour (with the fade) and its size.
  Color ColorOf(const Particle& particle) const;
  float SizeOf(const Particle& particle) const;

  // Control.
  void Play();                    // starts (or restarts) a cycle
  void Stop();                    // stops emitting; the live particles run out
  void StopAndClear();            // stops emitting and removes the live particles
  void Clear();                   // removes the live particles
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Emits a number of particles now, playing or not.
  void Emit(int count);

  // Live particles.
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Where a live particle is in the world, whichever space it is simulated in.
  Vec3 WorldPosition(const Particle& particle) const;
  std::span<const Particle> Particles() const { return particles_; }
  // Copies the live particles into out (grown when too small) and returns how many there are.
  int GetParticles(std::vector<Particle>& out) const;
  // Replaces the live particles (at most maxParticles of them are kept).
  void SetParticles(std::span<const Particle> particles);

  // Advances by dt seconds; the render system calls it once per frame with the frame's scaled
  // seconds, or its real ones for an unscaledTime emitter.
  void Simulate(float dt);

  void OnEnable() override;

 protected:
  void Enlist(RenderSystem& system) override;
  void Delist(RenderSystem& system) override;

 private:
  void EmitOne();
  void Reserve();

  std::vector<Particle> particles_;
  RandomGenerator random_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  size_t nextBurst_ = 0;
};

}  // namespace engine
