#pragma once
// PlayLog: what the mixer was asked to play, so tests, traces and the autoplay bot can see sounds that
// nobody hears. A fixed ring: recording a play reuses its slot's storage instead of allocating.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlayRecord {
  std::string clip;     // the clip's name
  float volume = 0.0f;  // the source's volume times the play's own scale, when it started
  bool muted = false;   // the source was muted (the play went on, silently)
  bool audible = false; // a device was open and the source was neither muted nor at volume 0
  double time = 0.0;    // game time of the play
  int64_t frame = 0;    // frame count of the play
};

class PlayLog {
 public:
  static constexpr size_t kCapacity = 512;

  PlayLog();
  void Add(std::string_view clip, float volume, bool muted, bool audible, double time, int64_t frame);
  void Clear();

  // Plays recorded since the start or the last Clear, including those the ring has dropped.
  uint64_t TotalCount() const { return total_; }
  // The most recent plays (at most kCapacity), oldest first.
  std::vector<PlayRecord> Recent() const;
  // How many of the recent plays were of the named clip.
  size_t CountOf(std::string_view clip) const;

 private:
  std::vector<PlayRecord> ring_;
  size_t next_ = 0;
  size_t size_ = 0;
  uint64_t total_ = 0;
};

}  // namespace engine
