#pragma once
// Strict JSON parsing for designer files: a syntax error names its line and column, a key given
// twice in one object is an error (a plain parser would silently keep the later one), so is a number
// beyond the range of any number type, and values may nest at most kMaxJsonDepth levels (deeper
// files are damaged or hostile, and every later walk over the value would recurse that deep).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr size_t kMaxJsonDepth = 256;

// One step from a value to a member ("speed") or an element ([2]).
struct JsonStep {
  std::string key;
  size_t index = 0;
  bool isIndex = false;
};

// Why a text did not parse and, for a problem in its content, where: the steps from the document to
// the value at fault (empty for a syntax error, which names its line and column instead).
struct JsonFailure {
  std::string message;
  std::vector<JsonStep> place;
};

// The place as messages show it: "components[0].speed"; very deep places are cut after a few steps.
std::string JsonPlaceText(const std::vector<JsonStep>& place);

nlohmann::json ParseJsonStrict(std::string_view text, const std::string& displayName);
// Keeps the keys in file order, for writing a file back with its layout intact.
nlohmann::ordered_json ParseOrderedJsonStrict(std::string_view text, const std::string& displayName);
// Without throwing: false on failure, which is described in `failure`; `out` then holds what was
// read before the fault, so a loader can name the place in its own terms.
bool TryParseJson(std::string_view text, nlohmann::json& out, JsonFailure& failure);

}  // namespace engine
