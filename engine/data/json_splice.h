#pragma once
// Text edits of a JSON file: given the file's text, the document it holds and the document it should
// hold, changes only the values that differ and adds new members after the last ones, keeping every
// other byte (spacing, line breaks, one-line objects) as the author wrote it.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// `text` must hold `before`. Values that change are laid out like their neighbours: on one line
// where the old value was (when short enough), else in the layout of FormatJson.
std::string SpliceJson(const std::string& text, const nlohmann::ordered_json& before,
                       const nlohmann::ordered_json& after);

}  // namespace engine
