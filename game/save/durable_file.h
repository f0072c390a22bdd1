#pragma once
// Small files that must survive crashes: a replacement is either wholly there or not at all.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Keltrona::SaveLoad {

// Replaces the file at path with bytes: writes path + ".tmp" beside it (always a new file: whatever
// is there by that name, a link included, is removed first), flushes that to disk, keeps the current
// file (if any) as backupPath and renames the new one into place. A failure at any step throws
// SaveFileError and leaves the current file, or the backup, intact; no temporary stays.
void ReplaceFileDurably(const std::string& path, std::span<const uint8_t> bytes, const std::string& backupPath);

// The bytes of a regular file of at most maxBytes, or none when nothing is at path. Anything else
// at the path (a folder, a FIFO: refused without waiting on it) or a file too large throws
// SaveFileDamaged; a file that cannot be opened or read (an I/O error, no file handles left) throws
// a plain SaveFileError. An interrupted call is tried again.
std::optional<std::vector<uint8_t>> ReadSmallFile(const std::string& path, size_t maxBytes);

// Renames the file at path to the first free name of path + ".damaged", ".damaged-2", ... and
// returns that name; throws SaveFileError when it cannot.
std::string MoveAside(const std::string& path);

}  // namespace Keltrona::SaveLoad
