#include "game/feedback/hit_effect.h"

#include <algorithm>
#include <stdexcept>

#include "engine/camera/virtual_camera.h"
#include "engine/core/scene_object.h"
#include "engine/data/registry.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/diver/harpoon.h"
#include "game/diver/player_movement.h"
#include "game/feedback/camera_kick.h"
#include "game/flow/game_manager.h"

KELTRONA_REGISTER_COMPONENT(HitEffect, 0) {
  type.Field("burst", &HitEffect::burst);
  type.Field("burstCount", &HitEffect::burstCount);
  type.Field("flash", &HitEffect::flash);
  type.Field("flashCount", &HitEffect::flashCount).AtLeast(0.0);
  type.Field("towardCamera", &HitEffect::towardCamera).AtLeast(0.0);
}

void HitEffect::OnFirstFrame() {
  if (!burst) throw std::runtime_error(Owner().Path() + ": HitEffect needs its burst (a ParticleSystem)");
  GameManager& gm = *GameManager::instance;
  for (const engine::Ref<engine::SceneObject>* camera : {&gm.playerFollowCam, &gm.underwaterFollowcam, &gm.levelEndCam}) {
    engine::SceneObject* object = camera->Get();
    if (!object || !object->GetComponent<engine::VirtualCamera>()) continue;
    CameraKick* kick = object->GetComponent<CameraKick>();
    _kicks.emplace_back(kick ? kick : &object->AddComponent<CameraKick>());
  }
  PlayerMovement& diver = PlayerMovement::Require("HitEffect");
  Harpoon* harpoon = diver.harpoonScript.Get();
  if (!harpoon) throw std::runtime_error(Owner().Path() + ": HitEffect found no harpoon on the diver");
  harpoon->OnCatchHit.Append(this, &HitEffect::OnHit);
}

void HitEffect::OnHit() {
  ++_hits;
  const PlayerMovement* diver = PlayerMovement::Current();
  const engine::Transform* tip = diver ? diver->harpoonTransform.Get() : nullptr;
  if (engine::ParticleSystem* emitter = burst.Get(); emitter && tip) {
    engine::Vec3 at = tip->Position();
    if (const engine::Camera* camera = engine::Camera::Main()) {
      const engine::Vec3 toCamera = camera->GetTransform().Position() - at;
      const float distance = glm::length(toCamera);
      if (distance > 1e-3f) at += toCamera * (std::min(towardCamera, distance * 0.5f) / distance);
    }
    emitter->GetTransform().SetPosition(at);
    emitter->Emit(burstCount);
    if (engine::ParticleSystem* bloom = flash.Get()) {
      bloom->GetTransform().SetPosition(at);
      bloom->Emit(flashCount);
    }
  }
  for (const engine::Ref<CameraKick>& kick : _kicks) {
    if (CameraKick* k = kick.Get()) k->Kick();
  }
}
