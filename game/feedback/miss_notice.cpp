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
  type.Field("pop", &MissNotice::pop).Range(1.0, 3.0);
}

void MissNotice::OnCreate() {
  if (!label) throw std::runtime_error(Owner().Path() + ": MissNotice needs its label (a Text)");
  if (const auto* rect = label->Owner().GetComponent<engine::RectTransform>()) _restPosition = rect->anchoredPosition;
  _shadowAlpha = label->shadowColor.a;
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

float MissNotice::PopScale(float u, float peak) {
  // A punch: from half size out past full in the first tenth (easing out), back to rest by a quarter.
  constexpr float kOut = 0.1f, kBack = 0.25f;
  if (u < kOut) {
    const float k = u / kOut;
    return 0.5f + (peak - 0.5f) * (1.0f - (1.0f - k) * (1.0f - k));
  }
  if (u < kBack) {
    const float k = (u - kOut) / (kBack - kOut);
    return peak + (1.0f - peak) * k * k * (3.0f - 2.0f * k);
  }
  return 1.0f;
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
  const float scale = PopScale(u, pop);
  // The fade over the last third takes the shadow with the letters, or a dark MISS would stay behind.
  const float fade = std::clamp((1.0f - u) * 3.0f, 0.0f, 1.0f);
  text.color.a = fade;
  text.shadowColor.a = _shadowAlpha * fade;
  if (auto* rect = text.Owner().GetComponent<engine::RectTransform>()) {
    rect->anchoredPosition = _restPosition + engine::Vec2(0.0f, rise * u);
    rect->GetTransform().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
  }
}
