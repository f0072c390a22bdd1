#pragma once
// Where routines' coroutine frames live: fixed slots in one static block, so starting a routine in a
// frame (a level's end, a hit) allocates nothing. A frame larger than a slot, or one started while
// every slot is taken, comes from the heap as before. Under AddressSanitizer every frame is the
// heap's, so a frame used after its routine ended is still reported.

#include <cstddef>
#include <cstdint>

namespace engine::detail {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRoutineFramesPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kRoutineFramesPooled = false;
#else
inline constexpr bool kRoutineFramesPooled = true;
#endif
#else
inline constexpr bool kRoutineFramesPooled = true;
#endif

inline constexpr size_t kRoutineFrameSlot = 512;  // bytes; the game's routines fit with room to spare
inline constexpr size_t kRoutineFrameSlots = 64;  // routines that may wait at once without the heap

void* AllocateRoutineFrame(size_t size);
void FreeRoutineFrame(void* frame, size_t size) noexcept;
// Frames the slots could not take so far (too large, or none free), for tests and benchmarks.
uint64_t RoutineFramesFromHeap();

}  // namespace engine::detail
