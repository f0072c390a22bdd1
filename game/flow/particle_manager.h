#pragma once
// ParticleManager: the game's shared particle effects: the water bubbles that mark the camera
// crossing the water surface, and the floating money texts of a won level's payout.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "game/flow/singleton.h"

class ParticleManager : public Singleton<ParticleManager> {
 public:
  engine::Ref<engine::ParticleSystem> waterBoblesEffect;
  std::vector<engine::Ref<engine::SceneObject>> collectedFloatingMoneyTextes;

  // Clears the bubbles' live particles and starts the effect afresh. An unset or destroyed
  // effect is an error naming the field.
  void PlayWaterBooblesEffect();
  // Shows "+value" on the first pool object that is not in use (active); with every one in use,
  // nothing is shown.
  void PlayFloatingMoneyText(int value);
};
