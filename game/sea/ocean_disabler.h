#pragma once
// OceanDisabler: fades the sea-surface sprite in or out when a zone asks (for instance when the
// camera goes below the surface). It sits on the main camera's object; the game manager finds it.
// One fade runs at a time; a request during a fade is ignored until the fade ends or a level starts.

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/render/sprite_renderer.h"
#include "game/utility/lerp_handler.h"

class OceanDisabler final : public engine::Component {
 public:
  engine::EventList UpdatePhase;
  float start = 0.0f;     // opacity when the running fade began
  float end = 0.0f;       // 1 or 0
  float lerpTime = 0.0f;  // seconds of scaled time
  Keltrona::Utility::LerpHandler lerpHandler;
  bool isTriggered = false;
  engine::Ref<engine::SpriteRenderer> oceanSprite;  // designer data
  engine::Color fixedColor;

  void OnFirstFrame() override;
  void OnFrame() override;

  // Fades the surface to fully shown (true) or hidden (false) over oceanLerpTime seconds.
  void StartOceanHandler(bool oceanState, float oceanLerpTime);
  void OceanHandler();
};
