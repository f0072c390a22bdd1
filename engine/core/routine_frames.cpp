#include "engine/core/routine_frames.h"

#include <mutex>
#include <new>

namespace engine::detail {
namespace {

struct FramePool {
  // Routines run on one thread at a time, but a scene loading on its own thread starts some.
  std::mutex lock;
  alignas(alignof(std::max_align_t)) std::byte slots[kRoutineFrameSlots][kRoutineFrameSlot];
  uint16_t freed[kRoutineFrameSlots];  // slots given back, taken again last in first out
  size_t freedCount = 0;
  size_t fresh = 0;  // slots from here on were never taken
  uint64_t fromHeap = 0;

  bool Owns(const void* p) const {
    const auto at = reinterpret_cast<uintptr_t>(p), begin = reinterpret_cast<uintptr_t>(&slots);
    return at >= begin && at < begin + sizeof(slots);
  }
};

constinit FramePool g_pool{};

}  // namespace

void* AllocateRoutineFrame(size_t size) {
  if (kRoutineFramesPooled && size <= kRoutineFrameSlot) {
    std::lock_guard<std::mutex> guard(g_pool.lock);
    if (g_pool.freedCount > 0) return g_pool.slots[g_pool.freed[--g_pool.freedCount]];
    if (g_pool.fresh < kRoutineFrameSlots) return g_pool.slots[g_pool.fresh++];
  }
  {
    std::lock_guard<std::mutex> guard(g_pool.lock);
    ++g_pool.fromHeap;
  }
  return ::operator new(size);
}

void FreeRoutineFrame(void* frame, size_t /*size*/) noexcept {
  if (g_pool.Owns(frame)) {
    std::lock_guard<std::mutex> guard(g_pool.lock);
    const auto slot = static_cast<size_t>(static_cast<std::byte*>(frame) - &g_pool.slots[0][0]) / kRoutineFrameSlot;
    g_pool.freed[g_pool.freedCount++] = static_cast<uint16_t>(slot);
    return;
  }
  ::operator delete(frame);
}

uint64_t RoutineFramesFromHeap() {
  std::lock_guard<std::mutex> guard(g_pool.lock);
  return g_pool.fromHeap;
}

}  // namespace engine::detail
