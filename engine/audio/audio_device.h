#pragma once
// AudioDevice: the SDL2 output device, opened in the mixer's format (stereo float at kMixRate; SDL
// converts when the hardware wants something else). Its callback runs on SDL's audio thread.

#include <memory>
#include <string>

namespace engine {

class AudioDevice {
 public:
  // Called on the audio thread to fill `frames` interleaved stereo frames.
  using Callback = void (*)(void* user, float* out, int frames);

  // Opens SDL's default output device and starts it (or leaves it paused until Start); null with
  // `error` set when there is none (no driver, no sound card). SDL_AUDIODRIVER chooses the driver
  // ("dummy", "disk", "pulseaudio", ...). Any thread may open one.
  static std::unique_ptr<AudioDevice> Open(Callback callback, void* user, std::string& error, bool start = true);
  // Lets the callback run.
  void Start();
  // Frees what SDL keeps for the calling thread (its error text); a thread of our own that opened a
  // device calls it before it ends, since SDL frees it only for the threads it made.
  static void ReleaseThreadState();
  // Stops the callback (waiting for a running one to return) and closes the device.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  const std::string& Driver() const { return driver_; }
  int BufferFrames() const { return bufferFrames_; }

 private:
  AudioDevice() = default;
  static void Trampoline(void* self, unsigned char* stream, int bytes);

  unsigned deviceId_ = 0;
  Callback callback_ = nullptr;
  void* user_ = nullptr;
  std::string driver_;
  int bufferFrames_ = 0;
};

}  // namespace engine
