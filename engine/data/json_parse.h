#pragma once
// Strict JSON parsing for designer files: a syntax error names its line and column, and a key given
// twice in one object is an error (a plain parser would silently keep the later one).

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json ParseJsonStrict(std::string_view text, const std::string& displayName);
// Keeps the keys in file order, for writing a file back with its layout intact.
nlohmann::ordered_json ParseOrderedJsonStrict(std::string_view text, const std::string& displayName);

}  // namespace engine
