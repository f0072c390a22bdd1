#include "game/feedback/water_splash.h"

#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/render/particle_system.h"
#include "game/flow/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(WaterSplash, 0) {
  type.Field("spray", &WaterSplash::spray);
  type.Field("surface", &WaterSplash::surface);
  type.Field("sound", &WaterSplash::sound);
  type.Field("sprayCount", &WaterSplash::sprayCount);
  type.Field("maxStep", &WaterSplash::maxStep);
}

void WaterSplash::OnCreate() {
  if (!spray || !surface) throw std::runtime_error(Owner().Path() + ": WaterSplash needs its spray and the water surface");
}

void WaterSplash::OnFrame() {
  const GameManager* gm = GameManager::instance.Get();
  const engine::SceneObject* diver = gm ? gm->Player().Get() : nullptr;
  if (!diver) return;
  const engine::Vec3 at = diver->GetTransform().Position();
  const float water = surface->Position().y;
  const bool under = at.y < water;
  const bool swam = _known && glm::distance(at, _last) <= maxStep;
  if (swam && under != _under) {
    ++_splashes;
    if (game::Trace::On()) game::Trace::Event("splash", {{"into", under}, {"at", {at.x, water, at.z}}});
    engine::ParticleSystem& emitter = *spray;
    emitter.GetTransform().SetPosition(engine::Vec3(at.x, water, at.z));
    emitter.Emit(sprayCount);
    if (sound) {
      if (AudioManager* audio = AudioManager::instance.Get()) audio->Source()->PlayOneShot(sound, 0.7f);
    }
  }
  _known = true;
  _under = under;
  _last = at;
}
