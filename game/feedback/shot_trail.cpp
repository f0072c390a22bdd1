#include "game/feedback/shot_trail.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/render/line_renderer.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"

KELTRONA_REGISTER_COMPONENT(ShotTrail, 0) {
  type.Field("streak", &ShotTrail::streak);
  type.Field("color", &ShotTrail::color);
  type.Field("fadeSeconds", &ShotTrail::fadeSeconds);
}

void ShotTrail::OnCreate() {
  if (!streak) throw std::runtime_error(Owner().Path() + ": ShotTrail needs its streak (a LineRenderer)");
  streak->SetPositionCount(2);
  streak->SetEnabled(false);
}

void ShotTrail::OnFirstFrame() {
  PlayerMovement::Require("ShotTrail").OnShot.Append(this, &ShotTrail::OnShot);
  // A level that ends with the harpoon out takes the streak with it.
  GameManager::instance->OnBetweenLevels.Append(this, [this] {
    _showing = false;
    streak->SetEnabled(false);
  });
}

void ShotTrail::OnShot() {
  const PlayerMovement& diver = *PlayerMovement::Current();
  _from = diver.shootPos->Position();
  _to = diver.harpoonTransform->Position();
  _fade = 0.0f;
  _showing = true;
}

void ShotTrail::OnLateFrame() {
  if (!_showing) return;
  const PlayerMovement* diver = PlayerMovement::Current();
  if (diver && diver->IsHarpoonOnAir()) {
    // The farthest point reached: the tip only moves away while it flies out, and may have turned
    // round earlier in this frame.
    const engine::Vec3 tip = diver->harpoonTransform->Position();
    if (glm::distance(tip, _from) > glm::distance(_to, _from)) _to = tip;
  }
  if (!diver || !diver->IsHarpoonOutward()) _fade += engine::Time::UnscaledDeltaTime();
  const float left = fadeSeconds > 0.0f ? 1.0f - _fade / fadeSeconds : 0.0f;
  engine::LineRenderer& line = *streak;
  if (left <= 0.0f) {
    _showing = false;
    line.SetEnabled(false);
    return;
  }
  line.SetPosition(0, _from);
  line.SetPosition(1, _to);
  line.color = engine::Color(color.r, color.g, color.b, color.a * left);
  if (!line.Enabled()) line.SetEnabled(true);
}
