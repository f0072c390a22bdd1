#include "engine/audio/audio_device.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/audio/audio_format.h"

namespace engine {
namespace {
// About 12 ms at 44.1 kHz: short enough that a shot sounds with the press, long enough not to starve.
constexpr int kBufferFrames = 512;

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// libasound's own error handler prints each step of a failed open on stderr: on a machine without a
// sound card, eight "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'" lines and the like
// come before SDL gives up, and SDL's error (which the mixer logs in one line) says it all already.
void SayNothing(const char*, int, const char*, int, const char*, ...) {}

// Gives libasound a handler that says nothing, before SDL's ALSA back end first opens. SDL loads the
// same libasound.so.2, and the handler is the library's own, so it holds for SDL's opens; the library
// is left loaded, so it holds for every later open too. Without libasound nothing is done (SDL then
// has no ALSA back end to probe).
void QuietAlsa() {
  static const bool quiet = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler && setHandler(&SayNothing) == 0;
  }();
  (void)quiet;
}
#else
void QuietAlsa() {}
#endif
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Callback callback, void* user, std::string& error, bool start) {
  QuietAlsa();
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
