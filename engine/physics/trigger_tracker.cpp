/*
 * Finds trigger entries by comparing the pairs of two steps. Overlap collects pairs between Begin
 * and End, and End keeps them for the next comparison, which reads only their serials and never
 * follows the old collider pointers.
 */
#include "engine/physics/trigger_tracker.h"

#include <algorithm>

#include "engine/physics/collider.h"

namespace engine {

void TriggerTracker::Begin() {
  current_.clear();
  entered_.clear();
}

void TriggerTracker::Overlap(Collider& a, uint64_t serialA, Collider& b, uint64_t serialB) {
  Pair p{};
  const bool aFirst = serialA < serialB;
  p.first = aFirst ? serialA : serialB;
  p.second = aFirst ? serialB : serialA;
  Collider& low = aFirst ? a : b;
  Collider& high = aFirst ? b : a;
  const bool lowIsTrigger = low.IsTrigger() || !high.IsTrigger();
  p.trigger = lowIsTrigger ? &low : &high;
  p.other = lowIsTrigger ? &high : &low;
  current_.push_back(p);
}

void TriggerTracker::End() {
  std::sort(current_.begin(), current_.end());
  // A pair can show up twice when Bullet keeps two manifolds for it.
  current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                 current_.end());
  size_t j = 0;
  // Both lists are sorted, so j only moves forward: with (1,2), (3,4) before and (1,2), (2,5) now,
  // only (2,5) is entered.
  for (const Pair& p : current_) {
    while (j < previous_.size() && previous_[j] < p) ++j;
    const bool known = j < previous_.size() && previous_[j].SameAs(p);
    if (!known) entered_.push_back(Entry{Ref<Collider>(p.trigger), Ref<Collider>(p.other)});
  }
  previous_.swap(current_);
}

}  // namespace engine
