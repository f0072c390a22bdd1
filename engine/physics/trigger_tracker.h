#pragma once
// TriggerTracker: which trigger pairs overlap in this physics step, and which of them did not in the
// last one. Pairs are keyed by the serials colliders get on entering the world, so a collider that
// was disabled, destroyed or re-added is a stranger to its old pairs. Steady steps allocate nothing.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Collider;

class TriggerTracker {
 public:
  struct Entry {
    Ref<Collider> trigger;  // the trigger of the pair (the lower serial when both are)
    Ref<Collider> other;
  };

  // One step: Begin, Overlap for every overlapping pair, then End, which fills Entered().
  void Begin();
  void Overlap(Collider& a, uint64_t serialA, Collider& b, uint64_t serialB);
  void End();
  // Pairs that overlap now and did not at the last step, in a stable order.
  const std::vector<Entry>& Entered() const { return entered_; }
  size_t OverlapCount() const { return previous_.size(); }

 private:
  struct Pair {
    uint64_t first, second;  // serials, first < second
    Collider* trigger;
    Collider* other;
    bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
    bool SameAs(const Pair& o) const { return first == o.first && second == o.second; }
  };
  std::vector<Pair> previous_;
  std::vector<Pair> current_;
  std::vector<Entry> entered_;
};

}  // namespace engine
