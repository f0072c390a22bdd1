#pragma once
// The mixer's sample format. Every clip is converted to it when it is loaded, so the audio callback
// only adds and scales.

namespace engine {

inline constexpr int kMixRate = 44100;   // frames per second
inline constexpr int kMixChannels = 2;   // interleaved left, right

}  // namespace engine
