#pragma once
// Haptics: short impact pulses. Every pulse is recorded (tests and the trace read them); with an SDL
// game controller attached, once devices are opened, the pulse also rumbles it. In a phone's browser,
// once devices are opened, the pulse also vibrates the phone where the browser offers vibration.

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

struct _SDL_GameController;

namespace engine {

enum class HapticPulse : uint8_t { Light, Medium };

struct HapticRecord {
  HapticPulse pulse;
  int64_t frame;
};

class Haptics final : public EngineSystem {
 public:
  // The current engine's haptics, added on first use.
  static Haptics& Get();
  ~Haptics() override;

  void Pulse(HapticPulse pulse);
  const std::vector<HapticRecord>& Pulses() const { return pulses_; }
  void ClearRecord() { pulses_.clear(); }

  // Looks for a game controller to rumble (windowed play; headless runs never touch devices).
  void OpenDevices();
  bool HasDevice() const { return controller_ != nullptr; }

 private:
  std::vector<HapticRecord> pulses_;
  _SDL_GameController* controller_ = nullptr;
  bool subsystem_ = false;
  bool opened_ = false;
};

const char* HapticPulseName(HapticPulse pulse);

// Vibrates the device itself for `milliseconds` where the platform can (a phone's browser, once the
// player has touched the page); false where it cannot, which is every native build.
bool VibrateDevice(int milliseconds);

}  // namespace engine
