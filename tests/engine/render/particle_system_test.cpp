// Particle emitters: emission by rate and bursts on scaled time, the particle cap, stopping and
// clearing, one-shot emitters finishing, reading and writing the live particles back, and how they
// are drawn (fade, colour and size over life, stretch along their motion).

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "tests/support/harness.h"

namespace {

using engine::ParticleSystem;
using engine::Vec3;

// Drives particle emitters in two ways: Step runs the harness's frames, where the time scale
// counts, while Simulate moves a single emitter on by an exact number of seconds. Emitter supplies
// a quiet one that releases only what a test asks for, which lets most counts be exact. The tests
// that go on to the frame's batches add a main camera themselves, because the fixture makes none.
class ParticleSystemTest : public ::testing::Test {
 protected:
  // An emitter with nothing of its own: no rate, no bursts, long lives, still particles.
  ParticleSystem& Emitter(const char* name = "Emitter") {
    auto& ps = h.Make(name).AddComponent<ParticleSystem>();
    ps.rateOverTime = 0.0f;
    // Far longer than the tests run, so particles die only where a test gives them a shorter life.
    ps.startLifetime = {100.0f, 100.0f};
    ps.startSpeed = {0.0f, 0.0f};
    // The component already began playing when it was added, so Play is called again once the
    // settings above are in place.
    ps.Play();
    return ps;
  }
  testing_support::Harness h;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeAndEmitsAtItsRateOnScaledTime) {
  EXPECT_TRUE(h.Make("Awake").AddComponent<ParticleSystem>().IsPlaying());
  ParticleSystem& ps = Emitter();
  ps.rateOverTime = 10.0f;
  engine::Time::SetTimeScale(0.5f);
  h.Step(120);  // two real seconds, one of game time
  // One game second at 10 a second gives 10; the margin of one allows for rounding at frame edges.
  EXPECT_NEAR(ps.ParticleCount(), 10, 1);
  // At scale 0 the next 30 steps pass no game time, so nothing is released and nothing moves.
  engine::Time::SetTimeScale(0.0f);
  const int before = ps.ParticleCount();
  const Vec3 where = ps.Particles()[0].position;
  h.Step(30);
  EXPECT_EQ(ps.ParticleCount(), before);
  EXPECT_EQ(ps.Particles()[0].position, where);
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1.0f);
}

// Beside a scaled emitter in slow motion, one on real time plays its one-shot through at the real
// pace (emitting, aging, moving, ending) while the other has gone a tenth of the way.
TEST_F(ParticleSystemTest, AnUnscaledEmitterRunsOnRealTimeThroughSlowMotion) {
  auto oneShot = [this](const char* name, bool unscaled) -> ParticleSystem& {
    ParticleSystem& ps = Emitter(name);
    ps.unscaledTime = unscaled;
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 20.0f;
    ps.startLifetime = {0.6f, 0.6f};
    ps.startSpeed = {1.0f, 1.0f};
    ps.Play();
    return ps;
  };
  ParticleSystem& real = oneShot("Real", true);
  ParticleSystem& scaled = oneShot("Scaled", false);
  engine::Time::SetTimeScale(0.1f);
  h.Step(30);  // half a real second, a twentieth of game time
  EXPECT_NEAR(real.ParticleCount(), 10, 1);
  EXPECT_LE(scaled.ParticleCount(), 1);
  ASSERT_GT(real.ParticleCount(), 0);
  EXPECT_GT(glm::length(real.Particles()[0].position - real.GetTransform().Position()), 0.2f) << "its first particle moved on";
  h.Step(45);  // past its duration and its last particle's life, in real seconds
  EXPECT_FALSE(real.IsPlaying());
  EXPECT_EQ(real.ParticleCount(), 0);
  EXPECT_TRUE(scaled.IsEmitting());
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
  ParticleSystem& ps = Emitter();
  ps.duration = 1.0f;
  // Listed out of time order, so the emitter cannot count on a sorted list.
  ps.bursts = {{0.5f, 3}, {0.0f, 5}};
  ps.Play();
  ps.Simulate(0.25f);
  EXPECT_EQ(ps.ParticleCount(), 5);
  // Lands exactly on 0.5, which must count as reached: 5 + 3 = 8. The next cycle's first burst
  // later makes it 13.
  ps.Simulate(0.25f);
  EXPECT_EQ(ps.ParticleCount(), 8);
  ps.Simulate(0.5f);  // to the end of the cycle: nothing more is due
  EXPECT_EQ(ps.ParticleCount(), 8);
  ps.Simulate(0.1f);  // the next cycle's burst at 0
  EXPECT_EQ(ps.ParticleCount(), 13);
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanMaxParticles) {
  ParticleSystem& ps = Emitter();
  ps.maxParticles = 20;
  // Both ways in keep to the cap: 50 emitted and 30 written back each end as 20.
  ps.Emit(50);
  EXPECT_EQ(ps.ParticleCount(), 20);
  std::vector<engine::Particle> many(30);
  ps.SetParticles(many);
  EXPECT_EQ(ps.ParticleCount(), 20);
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutAndClearRemovesThem) {
  ParticleSystem& ps = Emitter();
  ps.rateOverTime = 60.0f;
  ps.startSpeed = {1.0f, 1.0f};
  h.Step(10);
  const int alive = ps.ParticleCount();
  ASSERT_GT(alive, 0);
  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_FALSE(ps.IsEmitting());
  // With lives of 100 seconds nothing dies in the next ten steps, so the count must hold while the
  // particles keep moving.
  const Vec3 where = ps.Particles()[0].position;
  h.Step(10);
  EXPECT_EQ(ps.ParticleCount(), alive);
  EXPECT_NE(ps.Particles()[0].position, where);
  ps.Clear();
  EXPECT_EQ(ps.ParticleCount(), 0);
  ps.Play();
  // Gives StopAndClear something to remove, since the system was emptied just before.
  ps.Emit(3);
  ps.StopAndClear();
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, OneShotStopsEmittingAfterItsDurationAndEndsWithItsLastParticle) {
  ParticleSystem& ps = Emitter();
  ps.looping = false;
  ps.duration = 0.5f;
  ps.rateOverTime = 20.0f;
  ps.startLifetime = {0.3f, 0.3f};
  ps.Play();
  // Five steps of 0.1 reach the duration of 0.5 and end emission, but particles released late
  // still have up to 0.3 seconds to live, so the system counts as playing.
  for (int i = 0; i < 5; ++i) ps.Simulate(0.1f);
  EXPECT_FALSE(ps.IsEmitting());
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_GT(ps.ParticleCount(), 0);
  // Another 0.4 seconds outlasts the 0.3 second lives; playing ends once the last particle has
  // gone.
  for (int i = 0; i < 4; ++i) ps.Simulate(0.1f);
  EXPECT_EQ(ps.ParticleCount(), 0);
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, WrittenBackParticlesMoveOnFromTheirNewState) {
  ParticleSystem& ps = Emitter();
  ps.Emit(2);
  std::vector<engine::Particle> particles;
  ASSERT_EQ(ps.GetParticles(particles), 2);
  EXPECT_EQ(particles[0].remainingLifetime, particles[0].startLifetime);
  particles[0].position = Vec3(1, 2, 3);
  particles[0].velocity = Vec3(0, 2, 0);
  particles[0].remainingLifetime = 0.75f;
  // A span of one replaces both particles, so the second is dropped rather than left as it was.
  ps.SetParticles(std::span<const engine::Particle>(particles.data(), 1));
  ASSERT_EQ(ps.ParticleCount(), 1);
  // Half a second at speed 2 lifts y from 2 to 3 and cuts the remaining life from 0.75 to 0.25.
  // The start lifetime stays 100.
  ps.Simulate(0.5f);
  EXPECT_NEAR(ps.Particles()[0].position.y, 3.0f, 1e-5f);
  EXPECT_NEAR(ps.Particles()[0].remainingLifetime, 0.25f, 1e-5f);
  // Age is start lifetime minus remaining lifetime.
  EXPECT_NEAR(ps.Particles()[0].startLifetime - ps.Particles()[0].remainingLifetime, 99.75f, 1e-3f);
  // Takes more than the 0.25 seconds left, so the particle is removed.
  ps.Simulate(0.5f);
  EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, GravityPullsAndSpeedPushesAlongTheCone) {
  ParticleSystem& ps = Emitter();
  ps.startSpeed = {2.0f, 2.0f};
  // No spread and no radius: the particle leaves straight along the cone's axis, so its velocity
  // can be foretold.
  ps.shapeAngle = 0.0f;
  ps.shapeRadius = 0.0f;
  ps.gravityModifier = 1.0f;
  ps.GetTransform().SetEulerAngles(Vec3(-90, 0, 0));  // the cone's +z turned to point up
  ps.Emit(1);
  EXPECT_NEAR(ps.Particles()[0].velocity.y, 2.0f, 1e-4f);
  // Gravity of 9.81 over 0.1 seconds takes 0.981 off the upward speed, leaving 1.019.
  ps.Simulate(0.1f);
  EXPECT_NEAR(ps.Particles()[0].velocity.y, 2.0f - 0.981f, 1e-4f);
}

TEST_F(ParticleSystemTest, ARingEmitsFromItsEdgeInTheEmittersPlaneAndOutward) {
  ParticleSystem& ps = Emitter();
  ps.shape = engine::EmitterShape::Ring;
  ps.shapeRadius = 3.0f;
  ps.startSpeed = {2.0f, 2.0f};
  ps.GetTransform().SetPosition(Vec3(1, 2, 3));
  ps.Emit(64);
  ASSERT_EQ(ps.ParticleCount(), 64);
  float minX = 1e9f, maxX = -1e9f;
  for (const engine::Particle& p : ps.Particles()) {
    const Vec3 off = p.position - Vec3(1, 2, 3);
    EXPECT_NEAR(glm::length(off), 3.0f, 1e-4f) << "on the edge, none inside";
    EXPECT_NEAR(off.z, 0.0f, 1e-5f) << "in the emitter's xy plane";
    EXPECT_NEAR(glm::dot(glm::normalize(off), p.velocity), 2.0f, 1e-4f) << "leaving straight outward";
    minX = std::min(minX, off.x);
    maxX = std::max(maxX, off.x);
  }
  EXPECT_LT(minX, -2.0f) << "all the way round";
  EXPECT_GT(maxX, 2.0f);
}

TEST_F(ParticleSystemTest, DrawsFromItsOwnGeneratorNotTheGamesSeededOne) {
  engine::Random::InitState(42);
  // Notes the first number that seed 42 gives, then seeds again. Had the emitter drawn from the
  // game's generator in between, the later draw would be a different number.
  const int expected = engine::Random::Range(0, 1000000);
  engine::Random::InitState(42);
  ParticleSystem& ps = Emitter();
  ps.startSpeed = {1.0f, 5.0f};
  ps.Emit(20);
  EXPECT_EQ(engine::Random::Range(0, 1000000), expected);

  // One seed gives one sequence.
  ParticleSystem& a = Emitter("A");
  ParticleSystem& b = Emitter("B");
  for (ParticleSystem* e : {&a, &b}) {
    // Seed and speed are set before Play, so that both emitters start their draws from the same
    // state.
    e->seed = 9;
    e->startSpeed = {1.0f, 5.0f};
    e->Play();
  }
  a.Emit(5);
  b.Emit(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
}

TEST_F(ParticleSystemTest, ParticlesBecomeBillboardsThatFadeWithAge) {
  engine::SceneObject& cam = h.Make("Camera", nullptr, Vec3(0, 0, -10));
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  ParticleSystem& ps = Emitter();
  ps.startSize = {2.0f, 2.0f};
  std::vector<engine::Particle> one(1);
  one[0].startLifetime = 2.0f;
  one[0].remainingLifetime = 1.0f;
  one[0].size = 2.0f;
  ps.SetParticles(one);
  engine::RenderSystem::Get().BuildFrame();
  const auto& f = engine::RenderSystem::Get().LastBatches();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].material, engine::Material::Particle);
  ASSERT_EQ(f.unlit.size(), 6u);
  // The camera looks along z, so a particle of size 2 at the origin has its corners 1 away in x
  // and y. The top byte of the packed colour is alpha: half of 255 is 127.5, rounded to 128.
  for (const auto& v : f.unlit) {
    EXPECT_NEAR(std::abs(v.position.x), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(v.position.y), 1.0f, 1e-5f);
    EXPECT_EQ(v.color >> 24, 128u);  // half its life left: half its alpha
  }
}

// Over its life a particle's colour runs through the keys (times its start colour, then faded), and
// its size from the first factor to the second.
TEST_F(ParticleSystemTest, ColourAndSizeFollowTheParticlesAge) {
  ParticleSystem& ps = Emitter();
  ps.colorOverLife = {engine::Color(1, 1, 1, 1), engine::Color(1, 0.5f, 0, 1), engine::Color(1, 0, 0, 0.5f)};
  ps.sizeOverLife = {1.0f, 0.25f};
  ps.fadeOut = false;
  engine::Particle p;
  p.startLifetime = 2.0f;
  p.size = 4.0f;
  p.color = engine::Color(1, 1, 1, 0.8f);
  struct Case {
    float remaining;
    engine::Color color;
    float size;
  };
  for (const Case& c : {Case{2.0f, {1, 1, 1, 0.8f}, 4.0f}, Case{1.5f, {1, 0.75f, 0.5f, 0.8f}, 3.25f},
                        Case{1.0f, {1, 0.5f, 0, 0.8f}, 2.5f}, Case{0.5f, {1, 0.25f, 0, 0.6f}, 1.75f}, Case{0.0f, {1, 0, 0, 0.4f}, 1.0f}}) {
    SCOPED_TRACE(c.remaining);
    p.remainingLifetime = c.remaining;
    const engine::Color got = ps.ColorOf(p);
    EXPECT_NEAR(got.r, c.color.r, 1e-5f);
    EXPECT_NEAR(got.g, c.color.g, 1e-5f);
    EXPECT_NEAR(got.b, c.color.b, 1e-5f);
    EXPECT_NEAR(got.a, c.color.a, 1e-5f);
    EXPECT_NEAR(ps.SizeOf(p), c.size, 1e-5f);
  }
  ps.fadeOut = true;
  p.remainingLifetime = 1.0f;
  EXPECT_NEAR(ps.ColorOf(p).a, 0.4f, 1e-5f) << "the fade comes on top of the keys";
  ps.colorOverLife.clear();
  EXPECT_EQ(ps.ColorOf(p).g, 1.0f) << "no keys: the start colour";
}

// With stretch a particle is drawn from where it is back along its motion on screen, as long as the
// way it travels in that time and as wide as its size; still ones stay round. Glows are a batch of
// their own.
TEST_F(ParticleSystemTest, StretchedParticlesTrailAlongTheirMotionOnScreen) {
  engine::SceneObject& cam = h.Make("Camera", nullptr, Vec3(0, 0, -10));
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  ParticleSystem& ps = Emitter();
  ps.look = engine::ParticleLook::Glow;
  ps.stretch = 0.5f;
  std::vector<engine::Particle> two(2);
  two[0].position = Vec3(0, 0, 0);
  two[0].velocity = Vec3(0, -4, 7);  // falling, and away from the camera: only the fall shows
  two[0].size = 0.5f;
  two[1].position = Vec3(5, 0, 0);
  two[1].size = 0.5f;  // still
  for (auto& p : two) p.startLifetime = p.remainingLifetime = 100.0f;
  ps.SetParticles(two);
  engine::RenderSystem::Get().BuildFrame();
  const auto& f = engine::RenderSystem::Get().LastBatches();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].material, engine::Material::ParticleGlow);
  ASSERT_EQ(f.unlit.size(), 12u);
  Vec3 low(1e9f), high(-1e9f);
  for (size_t i = 0; i < 6; ++i) {
    low = glm::min(low, f.unlit[i].position);
    high = glm::max(high, f.unlit[i].position);
  }
  EXPECT_NEAR(low.x, -0.25f, 1e-4f);
  EXPECT_NEAR(high.x, 0.25f, 1e-4f);
  EXPECT_NEAR(low.y, -0.25f, 1e-4f) << "ahead of it by half its size";
  EXPECT_NEAR(high.y, 2.0f + 0.25f, 1e-4f) << "behind it by 4 units a second for half a second, and half its size";
  for (size_t i = 6; i < 12; ++i) {
    EXPECT_NEAR(std::abs(f.unlit[i].position.x - 5.0f), 0.25f, 1e-4f);
    EXPECT_NEAR(std::abs(f.unlit[i].position.y), 0.25f, 1e-4f);
  }
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheEmitterAndStillRiseUpTheWorld) {
  engine::SceneObject& cam = h.Make("Camera", nullptr, Vec3(0, 0, -10));
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  ParticleSystem& local = Emitter("Local");
  local.simulateInLocalSpace = true;
  local.shapeRadius = 0.0f;
  local.gravityModifier = -0.1f;  // rising, as bubbles do
  local.GetTransform().SetEulerAngles(Vec3(0, 0, 90));  // on its side: its own up is the world's -x
  local.Emit(1);
  ParticleSystem& world = Emitter("World");
  world.shapeRadius = 0.0f;
  world.Emit(1);
  // Both emitters move only after releasing their particle at the origin, which is what tells the
  // two kinds of simulation apart.
  local.GetTransform().SetPosition(Vec3(4, 0, 0));
  world.GetTransform().SetPosition(Vec3(4, 0, 0));
  EXPECT_EQ(local.WorldPosition(local.Particles()[0]), Vec3(4, 0, 0)) << "a local particle goes with its emitter";
  EXPECT_EQ(world.WorldPosition(world.Particles()[0]), Vec3(0, 0, 0)) << "a world particle stays where it was let go";
  // Half a second at 0.981 upwards gives about 0.5 x 0.981 x 0.25 = 0.12. Gravity must be turned
  // into the emitter's space first, or the particle would drift along x instead.
  h.Step(30);
  const Vec3 risen = local.WorldPosition(local.Particles()[0]);
  EXPECT_NEAR(risen.x, 4.0f, 1e-4f);
  EXPECT_GT(risen.y, 0.1f) << "up the world, not along the emitter's own up";
  engine::RenderSystem::Get().BuildFrame();
  const auto& f = engine::RenderSystem::Get().LastBatches();
  ASSERT_EQ(f.unlit.size(), 12u);
  Vec3 centre(0.0f);
  // The first six vertices are the local emitter's particle. The two triangles repeat opposite
  // corners of the quad, so the plain average is still its centre.
  for (size_t i = 0; i < 6; ++i) centre += f.unlit[i].position / 6.0f;
  EXPECT_NEAR(centre.x, 4.0f, 1e-3f) << "drawn where it is in the world";
}

}  // namespace
