#pragma once
// FPSCounter: the frame rate in a label, read from the smoothed frame time every `refresh` seconds.
// A frame time of 0 (or one that is not a number) gives no reading: the last one stays.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class FPSCounter : public engine::Component {
 public:
  float timer = 0.0f;
  float refresh = 0.5f;
  float avgFramerate = 0.0f;
  std::string display = "{0} FPS";
  engine::Ref<engine::Text> m_Text;

  void OnFrame() override;

 private:
  std::string label_;  // built in place every frame; keeps its storage
};
