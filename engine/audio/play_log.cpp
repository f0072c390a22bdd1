/*
 * Writes plays round a fixed ring and reads them back oldest first, while a separate total keeps
 * counting past the capacity.
 */
#include "engine/audio/play_log.h"

namespace engine {

PlayLog::PlayLog() : ring_(kCapacity) {
  // Room for typical asset paths, so a play in mid-game copies its clip name without allocating.
  for (PlayRecord& r : ring_) r.clip.reserve(64);
}

void PlayLog::Add(std::string_view clip, float volume, bool muted, bool audible, double time, int64_t frame) {
  PlayRecord& r = ring_[next_];
  r.clip.assign(clip);
  r.volume = volume;
  r.muted = muted;
  r.audible = audible;
  r.time = time;
  r.frame = frame;
  next_ = (next_ + 1) % kCapacity;
  if (size_ < kCapacity) ++size_;
  ++total_;
}

// Old records stay in their slots, out of reach because readers go by the size, and keep their
// string storage.
void PlayLog::Clear() {
  next_ = 0;
  size_ = 0;
  total_ = 0;
}

std::vector<PlayRecord> PlayLog::Recent() const {
  std::vector<PlayRecord> out;
  out.reserve(size_);
  // Adding the capacity keeps the difference from going below zero. Full with next at 5, (5 + 512
  // - 512) % 512 gives 5, the oldest.
  const size_t start = (next_ + kCapacity - size_) % kCapacity;
  for (size_t i = 0; i < size_; ++i) out.push_back(ring_[(start + i) % kCapacity]);
  return out;
}

size_t PlayLog::CountOf(std::string_view clip) const {
  size_t n = 0;
  const size_t start = (next_ + kCapacity - size_) % kCapacity;
  for (size_t i = 0; i < size_; ++i) n += ring_[(start + i) % kCapacity].clip == clip ? 1 : 0;
  return n;
}

}  // namespace engine
