#pragma once
// The layout of files the engine writes: two-space indents, one member per line, and short lists of
// plain values on one line ("position": [0, 1.5, 0]), so a written file reads like a hand-made one.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

std::string FormatJson(const nlohmann::ordered_json& value);
// Writes the text to a file beside the target and renames it over, so a failed write never leaves
// a half-written file; an error naming the file on failure.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

}  // namespace engine
