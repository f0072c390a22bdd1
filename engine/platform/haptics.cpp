/*
 * Records each pulse with its frame number, then plays it on whatever device is available. The
 * record is made with or without devices; phone vibration needs OpenDevices first, and rumble
 * needs the controller it found.
 */
#include "engine/platform/haptics.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

Haptics& Haptics::Get() {
  Engine& engine = Engine::Current();
  if (Haptics* haptics = engine.FindSystem<Haptics>()) return *haptics;
  return engine.AddSystem<Haptics>();
}

Haptics::~Haptics() {
  if (controller_) SDL_GameControllerClose(controller_);
  // Only a subsystem started here is shut down, and only after the controller that depends on it
  // is closed.
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Haptics::Pulse(HapticPulse pulse) {
  pulses_.push_back({pulse, Time::FrameCount()});
  // Strength on the two motors and length in milliseconds: a tap and a firmer knock.
  const bool light = pulse == HapticPulse::Light;
  const Uint16 low = light ? 0x2000 : 0x6000, high = light ? 0x5000 : 0xA000;
  const Uint32 ms = light ? 20 : 40;
  if (opened_) VibrateDevice(static_cast<int>(ms));
  if (!controller_) return;
  if (SDL_GameControllerRumble(controller_, low, high, ms) != 0) {
    // This controller cannot rumble; stop asking it.
    SDL_GameControllerClose(controller_);
    // A null handle makes later pulses skip the rumble, while a new OpenDevices may search again.
    controller_ = nullptr;
  }
}

void Haptics::OpenDevices() {
  opened_ = true;
  if (controller_) return;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log(std::string("haptics: no game controller support (") + SDL_GetError() + ")");
      return;
    }
    // Remembered so that a repeated search does not start it twice and the destructor stops it
    // once.
    subsystem_ = true;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_) {
      Log(std::string("haptics: pulses rumble ") + (SDL_GameControllerName(controller_) ? SDL_GameControllerName(controller_) : "a game controller"));
      return;
    }
  }
}

const char* HapticPulseName(HapticPulse pulse) { return pulse == HapticPulse::Light ? "light" : "medium"; }

}  // namespace engine
