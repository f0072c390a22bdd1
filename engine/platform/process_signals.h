#pragma once
// Signal settings the game's process starts with.

namespace engine {

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose default kills the process at
// once. Ignored, the write fails with EFBIG instead and the caller handles it as a full disk.
void IgnoreFileSizeLimitSignal();

}  // namespace engine
