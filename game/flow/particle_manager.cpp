/*
 * Restarts one shared bubble effect and hands out money texts from a fixed pool, where an object's
 * active state is the only record of its being in use.
 */
#include "game/flow/particle_manager.h"

#include <stdexcept>
#include <string>

#include "engine/data/registry.h"
#include "engine/ui/text.h"
#include "game/flow/execution_order.h"

KELTRONA_REGISTER_COMPONENT(ParticleManager, ExecutionOrder::kManagers) {
  type.Field("waterBoblesEffect", &ParticleManager::waterBoblesEffect);
  type.Field("collectedFloatingMoneyTextes", &ParticleManager::collectedFloatingMoneyTextes);
  type.Operation("PlayWaterBooblesEffect", &ParticleManager::PlayWaterBooblesEffect);
}

void ParticleManager::PlayWaterBooblesEffect() {
  engine::ParticleSystem* effect = waterBoblesEffect.Get();
  if (!effect) throw std::runtime_error("ParticleManager on " + Owner().Path() + ": waterBoblesEffect is not set");
  effect->Clear();
  effect->Play();
}

void ParticleManager::PlayFloatingMoneyText(int value) {
  for (const engine::Ref<engine::SceneObject>& entry : collectedFloatingMoneyTextes) {
    engine::SceneObject* text = entry.Get();
    // Nothing here deactivates a text again, so an entry becomes reusable only once something else
    // switches it off.
    if (!text || text->ActiveSelf()) continue;
    // The label is set before activation so the old amount never shows.
    if (auto* label = text->GetComponent<engine::Text>()) label->SetText("+" + std::to_string(value));
    text->SetActive(true);
    return;
  }
}
