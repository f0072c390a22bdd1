#include "game/feedback/miss_notice.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/diver/player_movement.h"
#include "game/flow/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/trace.h"

KELTRONA_REGISTER_COMPONENT(MissNotice, 0) {
  type.Field("label", &MissNotice::label);
  type.Field("sound", &MissNotice::sound);
  type.Field("seconds", &MissNotice::seconds);
  type.Field("rise", &MissNotice::rise);
}

void MissNotice::OnCreate() {
  if (!label) throw std::runtime_error(Owner().Path() + ": MissNotice needs its label (a Text)");
  if (const auto* rect = label->Owner().GetComponent<engine::RectTransform>()) _restPosition = rect->anchoredPosition;
  label->Owner().SetActive(false);
}

void MissNotice::OnFirstFrame() {
  PlayerMovement::Require("MissNotice").OnEmptyReturn.Append(this, &MissNotice::OnMiss);
  GameManager::instance->OnBetweenLevels.Append(this, [this] {
    _left = 0.0f;
    label->Owner().SetActive(false);
  });
}

void MissNotice::OnMiss() {
  ++_shown;
  if (game::Trace::On()) game::Trace::Event("miss");
  _left = seconds;
  label->Owner().SetActive(true);
  if (sound) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Source()->PlayOneShot(sound, 0.8f);
  }
}

void MissNotice::OnFrame() {
  if (_left <= 0.0f) return;
  _left = std::max(0.0f, _left - engine::Time::UnscaledDeltaTime());
  engine::Text& text = *label;
  if (_left <= 0.0f) {
    text.Owner().SetActive(false);
    return;
  }
  const float u = 1.0f - _left / seconds;  // 0..1 over the notice
  // A quick pop to full size, a drift upward, and a fade over the last third.
  const float pop = std::min(1.0f, u * 8.0f);
  const float scale = 0.6f + 0.4f * pop + 0.15f * (1.0f - pop);
  text.color.a = std::clamp((1.0f - u) * 3.0f, 0.0f, 1.0f);
  if (auto* rect = text.Owner().GetComponent<engine::RectTransform>()) {
    rect->anchoredPosition = _restPosition + engine::Vec2(0.0f, rise * u);
    rect->GetTransform().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
  }
}
