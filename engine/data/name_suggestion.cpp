/*
 * Ranks candidate names by edit distance to a misspelt one and offers the nearest, provided it
 * lies within a limit that grows with the length of the name.
 */
#include "engine/data/name_suggestion.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// Edit distance ignoring case, so "slowduration" still finds "slowDuration".
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // One row serves the whole table, so the value up and to the left must be saved before it is
    // overwritten.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string ClosestName(std::string_view wrong, const std::vector<std::string>& candidates) {
  std::string best;
  // One past the largest distance accepted: a name of 4 letters allows 2 edits, one of 12 allows
  // 4.
  size_t bestDistance = std::max<size_t>(2, wrong.size() / 3) + 1;
  for (const std::string& c : candidates) {
    const size_t d = Distance(wrong, c);
    // The strict comparison lets the earliest candidate win a tie.
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

std::string DidYouMean(std::string_view wrong, const std::vector<std::string>& candidates) {
  const std::string best = ClosestName(wrong, candidates);
  return best.empty() ? std::string() : " (did you mean \"" + best + "\"?)";
}

}  // namespace engine
