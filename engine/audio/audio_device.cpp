#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_format.h"

namespace engine {
namespace {
// About 12 ms at 44.1 kHz: short enough that a shot sounds with the press, long enough not to starve.
constexpr int kBufferFrames = 512;
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Callback callback, void* user, std::string& error, bool start) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio driver (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  device->callback_ = callback;
  device->user_ = user;

  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixChannels;
  want.samples = kBufferFrames;
  want.callback = &AudioDevice::Trampoline;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to what the hardware takes, so the callback always sees our format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = std::string("no audio device opened (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->deviceId_ = id;
  const char* driver = SDL_GetCurrentAudioDriver();
  device->driver_ = driver ? driver : "unknown";
  device->bufferFrames_ = have.samples;
  if (start) device->Start();
  return device;
}

void AudioDevice::Start() { SDL_PauseAudioDevice(deviceId_, 0); }

void AudioDevice::ReleaseThreadState() { SDL_TLSCleanup(); }

AudioDevice::~AudioDevice() {
  if (deviceId_ != 0) {
    SDL_CloseAudioDevice(deviceId_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void AudioDevice::Trampoline(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float) * kMixChannels);
  device->callback_(device->user_, reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
