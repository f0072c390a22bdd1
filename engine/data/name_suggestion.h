#pragma once
// "did you mean ...?" for a misspelt type, field or object name.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The candidate closest to `wrong` when it is close enough to be a typo of it; empty otherwise.
std::string ClosestName(std::string_view wrong, const std::vector<std::string>& candidates);
// " (did you mean \"speed\"?)", or empty.
std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& candidates);

}  // namespace engine
