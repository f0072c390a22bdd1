#include "game/feedback/sound_cues.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/services/audio_manager.h"
#include "game/ui/ui_manager.h"

KELTRONA_REGISTER_COMPONENT(SoundCues, 0) {
  type.Field("click", &SoundCues::click);
  type.Field("levelWon", &SoundCues::levelWon);
  type.Field("levelLost", &SoundCues::levelLost);
  type.Field("moneyTick", &SoundCues::moneyTick);
  type.Field("hatRevealed", &SoundCues::hatRevealed);
  type.Field("quietButton", &SoundCues::quietButton);
  type.Field("tickSeconds", &SoundCues::tickSeconds);
}

void SoundCues::Play(const engine::Asset<engine::AudioClip>& clip, float volume) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::instance.Get()) audio->Source()->PlayOneShot(clip, volume);
}

void SoundCues::OnFirstFrame() {
  GameManager& gm = *GameManager::instance;
  gm.OnLevelComplete.Append(this, [this] { Play(levelWon, 0.9f); });
  gm.OnLevelFail.Append(this, [this] { Play(levelLost, 0.9f); });
  _clickObserver = engine::EventSystem::Get().AddClickObserver([this](engine::Selectable& pressed) {
    if (&pressed.Owner() != quietButton.Get()) Play(click, 0.6f);
  });
  _money.reserve(32);  // the counter's text fits, so following it allocates nothing
  if (const UIManager* ui = UIManager::instance.Get(); ui && ui->moneyText) _money = ui->moneyText->GetText();
}

void SoundCues::OnDestroy() {
  if (_clickObserver) {
    if (engine::EventSystem* events = engine::EventSystem::Find()) events->RemoveClickObserver(_clickObserver);
    _clickObserver = 0;
  }
}

void SoundCues::OnFrame() {
  const UIManager* ui = UIManager::instance.Get();
  if (!ui) return;
  _sinceTick += engine::Time::UnscaledDeltaTime();
  if (const engine::Text* money = ui->moneyText.Get(); money && money->GetText() != _money) {
    // A rising count ticks, a few times a second at the most; a spend is silent.
    const bool more = money->GetText().size() > _money.size() ||
                      (money->GetText().size() == _money.size() && money->GetText() > _money);
    _money = money->GetText();  // same length or shorter mostly: no allocation past the first
    if (more && _sinceTick >= tickSeconds) {
      _sinceTick = 0.0f;
      Play(moneyTick, 0.5f);
    }
  }
  const engine::SceneObject* hat = ui->unlockPanel.Get();
  const bool shown = hat && hat->ActiveInHierarchy();
  if (shown && !_hatShown) Play(hatRevealed, 0.9f);
  _hatShown = shown;
}
