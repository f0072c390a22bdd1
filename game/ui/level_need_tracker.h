#pragma once
// LevelNeedTracker: the level's goals on the in-level screen, a number of fish and of gems, as two
// labels "caught/target". A goal reached turns its label green and plays its burst once per level;
// the end zone asks CheckLevelSuccessConditions whether both are met.
//
// Hierarchy, by child position: child 0 is the fish group (its child 0's child 0 carries the label,
// its child 1 the burst emitter); child 1 is the gem group, laid out the same way.

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"

class LevelNeedTracker : public engine::Component {
 public:
  static constexpr engine::Color kNormal{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr engine::Color kReached{30.0f / 255.0f, 1.0f, 100.0f / 255.0f, 1.0f};

  void OnCreate() override;
  void OnFirstFrame() override;

  // A negative target counts as 0 (a goal that is always met and never shown).
  void SetLevelNeeds(int targetFish, int targetGem);
  void AddFishToNeeds();
  void AddGemToNeeds();
  void ShowLevelNeeds();
  void ResetLevelNeeds();
  bool CheckLevelSuccessConditions() const;

  int32_t TargetFishCount() const { return _targetFishCount; }
  int32_t TargetGemCount() const { return _targetGemCount; }
  int32_t CollectedFish() const { return _collectedFish; }
  int32_t CollectedGem() const { return _collectedGem; }
  engine::Text* FishText() const { return _fishText.Get(); }
  engine::Text* GemText() const { return _gemText.Get(); }

 private:
  void Add(int32_t& collected, int32_t target, bool& played, engine::Text& label, engine::ParticleSystem* effect,
           const char* kind);
  static void WriteLabel(engine::Text& label, int32_t collected, int32_t target);
  engine::SceneObject& Group(size_t index) const;

  int32_t _targetFishCount = 0;
  int32_t _targetGemCount = 0;
  int32_t _collectedFish = 0;
  int32_t _collectedGem = 0;
  engine::Ref<engine::ParticleSystem> _fishEffect;
  engine::Ref<engine::ParticleSystem> _gemEffect;
  bool _fishEffectPlayed = false;
  bool _gemEffectPlayed = false;
  engine::Ref<engine::Text> _fishText;
  engine::Ref<engine::Text> _gemText;
};
