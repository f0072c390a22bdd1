/*
 * Counts the timer down each frame, takes a whole-number reading when it runs out, and rebuilds
 * the label every frame from the last reading.
 */
#include "game/ui/fps_counter.h"

#include <charconv>
#include <cmath>

#include "engine/core/time.h"
#include "engine/data/registry.h"

KELTRONA_REGISTER_COMPONENT(FPSCounter, 0) {
  type.Field("timer", &FPSCounter::timer);
  type.Field("refresh", &FPSCounter::refresh);
  type.Field("display", &FPSCounter::display);
  type.Field("m_Text", &FPSCounter::m_Text);
}

void FPSCounter::OnFrame() {
  const float dt = engine::Time::SmoothDeltaTime();
  // The frame that brings the timer to 0 or below takes the reading, and the next one only refills
  // it. A refresh of 0 therefore gives a reading every frame.
  if (timer > 0.0f) {
    timer -= dt;
  } else {
    timer = refresh;
  }
  if (timer <= 0.0f && dt > 0.0f && std::isfinite(dt)) {
    // A frame time of 1/60 s is stored a hair long, which would read 59; the reading allows for it.
    avgFramerate = std::trunc(static_cast<float>(1.0 / static_cast<double>(dt) * (1.0 + 1e-5)));
  }
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(avgFramerate));
  // to_chars writes no terminating zero, so the length comes from its end pointer.
  const std::string_view number(digits, error == std::errc() ? static_cast<size_t>(end - digits) : 0);
  label_.clear();
  const size_t at = display.find("{0}");
  if (at == std::string::npos) {
    label_.append(display);
  } else {
    // Only the first "{0}" is replaced; the 3 is its length.
    label_.append(display, 0, at).append(number).append(display, at + 3, std::string::npos);
  }
  if (engine::Text* text = m_Text.Get()) text->SetText(label_);
}
