// The game's presentation on the real game scene: the aim reticle follows the bot's in-line test,
// the shoot button looks pressable exactly when a press would fire, an empty return shows one MISS,
// splashes mark the water line, and the music follows the mute toggle.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/diver/bone_handler.h"
#include "game/diver/player_movement.h"
#include "game/diver/shot_line.h"
#include "engine/render/camera.h"
#include "game/diver/harpoon.h"
#include "game/feedback/aim_reticle.h"
#include "game/feedback/hit_effect.h"
#include "game/feedback/miss_notice.h"
#include "game/feedback/music_player.h"
#include "game/feedback/water_splash.h"
#include "game/flow/level_handler.h"
#include "game/sea/shootable_base.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"
#include "game/ui/shoot_button_look.h"
#include "tests/game/ui/game_scene_fixture.h"

namespace {

using game_scene_test::GameScene;

class FeedbackTest : public ::testing::Test {
 protected:
  FeedbackTest() {
    s.h.Step();
    diver = s.Game().PlayerScript().Get();
  }
  template <class T>
  T& Get(const char* path) {
    T* t = s.Object(path).GetComponent<T>();
    if (!t) throw std::runtime_error(std::string("no component on ") + path);
    return *t;
  }
  // Steps until shooting is allowed and the arm is on the hunt's target, then a second more.
  bool IntoTheHunt() {
    for (int i = 0; i < 60 * 60 && !(diver->CanAttack() && diver->PlayerBoneHandler()->IsFollowing()); ++i) s.h.Step();
    s.h.Step(60);
    return diver->CanAttack();
  }
  // Leaves the level without its fish and gems, so a shot meets the sea floor.
  void EmptyTheSea() {
    if (const engine::SceneObject* level = s.Game().levelHandler->CurrentLevel()) {
      if (engine::Transform* life = level->GetTransform().Find("SeaLife")) s.h.Scene().Destroy(life->Owner());
    }
  }

  game::ScopedTraceCapture trace;
  GameScene s;
  PlayerMovement* diver = nullptr;
};

TEST_F(FeedbackTest, TheReticleIsOnTargetExactlyWhenTheBotWouldShoot) {
  AimReticle& reticle = Get<AimReticle>("/Feedback/AimReticle");
  ASSERT_TRUE(s.Press("StartButton"));
  EXPECT_FALSE(reticle.Shown()) << "no aim before the hunt";
  ASSERT_TRUE(IntoTheHunt());
  // A catchable put straight ahead of the muzzle, then taken off the line again.
  std::vector<ShootableBase*> catchables;
  s.Game().levelHandler->CurrentLevel()->GetComponentsInChildren<ShootableBase>(catchables);
  ASSERT_FALSE(catchables.empty());
  engine::Transform& fish = catchables[0]->GetTransform();
  engine::Transform& muzzle = *diver->shootPos;
  // The level's other catchables go far aside, so the one moved here is the only one that can be in line.
  for (size_t i = 1; i < catchables.size(); ++i) {
    catchables[i]->GetTransform().SetPosition(muzzle.Position() + muzzle.Right() * (100.0f + 10.0f * static_cast<float>(i)));
  }
  struct Case {
    const char* name;
    float ahead;  // along the muzzle's forward axis
    float aside;  // along its right axis
  };
  for (const Case& c : {Case{"in line", 5.0f, 0.0f}, Case{"off the line", 5.0f, 6.0f}, Case{"in line, farther", 8.0f, 0.0f}}) {
    fish.SetPosition(muzzle.Position() + muzzle.Forward() * c.ahead + muzzle.Right() * c.aside);
    s.h.Step();  // the colliders follow at the physics step
    reticle.OnFrame();
    const auto inLine = CatchableInLine(*diver);
    EXPECT_EQ(reticle.OnTarget(), inLine.has_value()) << c.name;
    EXPECT_EQ(reticle.OnTarget(), c.aside == 0.0f) << c.name;
    const engine::LineRenderer& ring = *reticle.ring;
    EXPECT_TRUE(reticle.Shown() && ring.Enabled()) << c.name;
    EXPECT_EQ(ring.color.g, (inLine ? reticle.onTargetColor : reticle.idleColor).g) << c.name;
    if (inLine) {
      // The ring is round the point the shot would strike.
      engine::Vec3 centre(0.0f);
      for (int i = 0; i < ring.PositionCount() - 1; ++i) centre += ring.GetPosition(i);
      centre /= static_cast<float>(ring.PositionCount() - 1);
      EXPECT_LT(glm::distance(centre, *inLine), 1.0f) << c.name;
    }
  }
  // And over the hunt as it runs, frame after frame, the two never part.
  int on = 0, off = 0;
  for (int i = 0; i < 240 && diver->CanAttack(); ++i) {
    s.h.Step();
    reticle.OnFrame();
    ASSERT_EQ(reticle.OnTarget(), CatchableInLine(*diver).has_value()) << "frame " << i;
    (reticle.OnTarget() ? on : off) += 1;
  }
  EXPECT_GT(off, 0);
}

TEST_F(FeedbackTest, WithNothingOnTheLineTheAimRunsToTheShotsReachAndTheRingSitsAtItsEnd) {
  AimReticle& reticle = Get<AimReticle>("/Feedback/AimReticle");
  ASSERT_TRUE(s.Press("StartButton"));
  ASSERT_TRUE(IntoTheHunt());
  const engine::LineRenderer& aim = *diver->targetIndicator;
  const engine::LineRenderer& ring = *reticle.ring;
  auto ringCentre = [&ring] {
    engine::Vec3 centre(0.0f);
    for (int i = 0; i < ring.PositionCount() - 1; ++i) centre += ring.GetPosition(i);
    return centre / static_cast<float>(ring.PositionCount() - 1);
  };
  // With the bed there the line stops on it, and the ring no farther out than its rest distance.
  s.h.Step();
  reticle.OnFrame();
  const float bed = glm::distance(aim.GetPosition(0), aim.GetPosition(1));
  ASSERT_GT(bed, 0.0f);
  ASSERT_LT(bed, kShotReach);
  EXPECT_LE(glm::distance(ringCentre(), aim.GetPosition(0)), std::min(bed, reticle.restDistance) + reticle.radius);
  // Nothing left to meet, as when a shot goes up at a gull: the line runs the harpoon's whole reach.
  EmptyTheSea();
  if (engine::Transform* scenery = s.Game().levelHandler->CurrentLevel()->GetTransform().Find("Scenery")) s.h.Scene().Destroy(scenery->Owner());
  if (engine::SceneObject* sea = s.h.Scene().Find("/Sea")) s.h.Scene().Destroy(*sea);
  s.h.Step(2);
  ASSERT_TRUE(diver->CanAttack());
  reticle.OnFrame();
  const engine::Transform& muzzle = *diver->shootPos;
  EXPECT_NEAR(glm::distance(aim.GetPosition(0), aim.GetPosition(1)), kShotReach, 0.01f);
  // Straight out along the muzzle (which the arm may have moved a hair since the line was drawn).
  EXPECT_GT(glm::dot(glm::normalize(aim.GetPosition(1) - aim.GetPosition(0)), muzzle.Forward()), 0.999f);
  EXPECT_TRUE(reticle.Shown() && !reticle.OnTarget());
  EXPECT_EQ(ring.color.g, reticle.idleColor.g);
  // The ring is round the line's end, drawn a little toward the camera.
  EXPECT_LT(glm::distance(ringCentre(), aim.GetPosition(1)), reticle.lift + 0.01f);
}

TEST_F(FeedbackTest, TheShootButtonLooksPressableExactlyWhenAPressWouldFire) {
  ShootButtonLook& look = Get<ShootButtonLook>("/Canvas/ShootButton");
  engine::Image& face = Get<engine::Image>("/Canvas/ShootButton");
  const engine::Color designed = face.color;
  EmptyTheSea();
  ASSERT_TRUE(s.Press("StartButton"));
  bool sawReady = false, sawDim = false, sawOut = false;
  int shots = 0;
  for (int i = 0; i < 60 * 40 && shots < 3; ++i) {
    // A press on the first ready frame of each stretch, through the pointer as a thumb would.
    if (look.Ready() && !diver->IsHarpoonOnAir() && i % 30 == 0) {
      ASSERT_TRUE(s.Press("ShootButton"));
      ++shots;
    } else {
      s.h.Step();
    }
    ASSERT_EQ(look.Ready(), ShotPossible(*diver)) << "frame " << i;
    if (look.Ready()) {
      sawReady = true;
      ASSERT_EQ(face.color.a, designed.a);
      ASSERT_EQ(face.color.r, designed.r);
    } else {
      sawDim = true;
      sawOut = sawOut || diver->IsHarpoonOnAir();
      ASSERT_LT(face.color.a, designed.a) << "frame " << i;
      ASSERT_LT(face.color.r, designed.r) << "frame " << i;
    }
  }
  EXPECT_TRUE(sawReady && sawDim);
  EXPECT_TRUE(sawOut) << "dimmed while the harpoon is out";
  EXPECT_GT(shots, 0);
}

TEST_F(FeedbackTest, AnEmptyReturnShowsOneMissThatFades) {
  MissNotice& miss = Get<MissNotice>("/Feedback/MissNotice");
  engine::SceneObject& label = s.Object("/Canvas/MissText");
  EmptyTheSea();
  ASSERT_TRUE(s.Press("StartButton"));
  ASSERT_TRUE(IntoTheHunt());
  for (int shot = 1; shot <= 2; ++shot) {
    const size_t plays = engine::AudioMixer::Get().Plays().TotalCount();
    ASSERT_TRUE(s.Press("ShootButton"));
    ASSERT_TRUE(diver->IsHarpoonOnAir());
    EXPECT_FALSE(label.ActiveSelf()) << "nothing while the harpoon flies";
    for (int i = 0; i < 600 && diver->IsHarpoonOnAir(); ++i) s.h.Step();
    ASSERT_EQ(game::Trace::Events("rope_back").size(), static_cast<size_t>(shot));
    EXPECT_EQ(game::Trace::Events("rope_back").back()["caught"], "");
    EXPECT_EQ(miss.ShownCount(), shot) << "once per empty return";
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_GE(engine::AudioMixer::Get().Plays().TotalCount(), plays + 2) << "the shot and the miss sounds";
    // It punches in past full size and settles, and its shadow fades out with its letters.
    const engine::Text& text = *label.GetComponent<engine::Text>();
    s.h.Step();
    const float restShadow = text.shadowColor.a;
    EXPECT_GT(restShadow, 0.5f) << "a shadow that reads over a bright sea";
    float biggest = 0.0f, faded = 1.0f;
    while (miss.Showing()) {
      biggest = std::max(biggest, label.GetTransform().LocalScale().x);
      faded = std::min(faded, text.color.a);
      EXPECT_NEAR(text.shadowColor.a, restShadow * text.color.a, 1e-5f);
      s.h.Step();
    }
    EXPECT_GT(biggest, 1.1f) << "a pop past full size";
    EXPECT_LT(faded, 0.2f);
    s.Seconds(miss.seconds + 0.1f);
    EXPECT_FALSE(label.ActiveSelf()) << "gone after its time";
    EXPECT_EQ(miss.ShownCount(), shot) << "and not shown again";
    if (!diver->CanAttack()) break;
  }
}

// A hit throws its sparks from in front of the catch, on the camera's side, so the fish hides none.
TEST_F(FeedbackTest, AHitBurstsSparksBetweenTheCatchAndTheCamera) {
  HitEffect& effect = Get<HitEffect>("/Feedback/HitBurst");
  ASSERT_TRUE(s.Press("StartButton"));
  ASSERT_TRUE(IntoTheHunt());
  s.h.Step();  // the camera in place for the frame
  const engine::Vec3 tip = diver->harpoonTransform->Position();
  const engine::Vec3 eye = engine::Camera::Main()->GetTransform().Position();
  diver->harpoonScript->OnCatchHit.Raise();
  EXPECT_EQ(effect.HitCount(), 1);
  EXPECT_EQ(effect.burst->ParticleCount(), effect.burstCount);
  const engine::Vec3 from = effect.burst->GetTransform().Position();
  EXPECT_NEAR(glm::distance(from, tip), effect.towardCamera, 1e-3f);
  EXPECT_NEAR(glm::distance(eye, tip) - glm::distance(eye, from), effect.towardCamera, 1e-3f) << "straight toward the camera";
  // In front of the catch, whatever its size: nothing drawn hides the sparks or the bloom.
  EXPECT_TRUE(effect.burst->onTop);
  ASSERT_TRUE(effect.flash);
  EXPECT_TRUE(effect.flash->onTop);
  EXPECT_EQ(effect.flash->ParticleCount(), effect.flashCount);
  EXPECT_LT(glm::distance(effect.flash->GetTransform().Position(), from), 1e-3f) << "the bloom at the burst's heart";
}

TEST_F(FeedbackTest, TheDiverSplashesGoingIntoTheWaterAndComingOut) {
  WaterSplash& splash = Get<WaterSplash>("/Feedback/Splash");
  const engine::Transform& surface = s.Object("/Sea/Water Surface").GetTransform();
  const engine::Transform& body = diver->GetTransform();
  ASSERT_TRUE(s.Press("StartButton"));
  int crossings = 0;
  bool under = body.Position().y < surface.Position().y;
  for (int i = 0; i < 60 * 60 && crossings < 2; ++i) {
    s.h.Step();
    const bool now = body.Position().y < surface.Position().y;
    if (now != under) {
      ++crossings;
      EXPECT_EQ(splash.SplashCount(), crossings) << "a splash in the frame of the crossing";
      EXPECT_GT(splash.spray->ParticleCount(), 0);
      EXPECT_NEAR(splash.spray->GetTransform().Position().y, surface.Position().y, 1e-4f);
    }
    under = now;
  }
  EXPECT_GE(crossings, 1) << "the first level takes the diver under";
  // The reset puts the diver back on the start without a splash.
  const int before = splash.SplashCount();
  diver->PlayerResetFunction();
  s.h.Step(2);
  EXPECT_EQ(splash.SplashCount(), before);
}

TEST(Music, FollowsTheMuteToggleAtOnceAndComesBackMutedFromTheSave) {
  SaveData stored;
  {
    GameScene s;
    s.h.Step();
    MusicPlayer& music = *s.Object("/Feedback/Music").GetComponent<MusicPlayer>();
    EXPECT_EQ(music.Playing(), music.menuMusic.Get()) << "the menu's loop";
    EXPECT_FALSE(music.source->Mute());
    ASSERT_TRUE(s.Press("SettingsButton"));
    s.Seconds(0.6f);
    ASSERT_TRUE(s.Press("MuteToggle"));
    EXPECT_TRUE(music.source->Mute()) << "in the frame of the press";
    EXPECT_TRUE(music.source->IsPlaying()) << "muted, not stopped";
    ASSERT_TRUE(s.Press("MuteToggle"));
    EXPECT_FALSE(music.source->Mute());
    ASSERT_TRUE(s.Press("MuteToggle"));
    ASSERT_TRUE(s.Press("CloseButton"));
    stored = s.Stored();
    ASSERT_TRUE(stored.mute);
  }
  GameScene s(&stored);
  s.h.Step();
  MusicPlayer& music = *s.Object("/Feedback/Music").GetComponent<MusicPlayer>();
  EXPECT_TRUE(music.source->Mute()) << "from the first frame";
  s.Seconds(1.0f);
  ASSERT_TRUE(s.Press("StartButton"));
  EXPECT_EQ(music.Playing(), music.levelMusic.Get()) << "the level's loop";
  EXPECT_TRUE(music.source->Mute());
}

}  // namespace
