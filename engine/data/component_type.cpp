/*
 * Supports component descriptions with lookup by name, error capture while a field is read, and
 * the wording of rule messages. MemberField in the header reads through ReadGuarded, then words a
 * broken bound with Describe and NumberText or a refused string with AllowedWords.
 */
#include "engine/data/component_type.h"

#include <cmath>

#include "engine/core/number_text.h"

namespace engine {

// A name registered twice is stored twice, and the first entry wins.
const FieldBinding* ComponentTypeInfo::FindField(std::string_view name) const {
  for (const auto& f : fields_) {
    if (f->Name() == name) return f.get();
  }
  return nullptr;
}

const OperationInfo* ComponentTypeInfo::FindOperation(std::string_view name) const {
  for (const auto& op : operations_) {
    if (op->name == name) return op.get();
  }
  return nullptr;
}

namespace detail {

void ReadGuarded(FieldContext& ctx, const std::function<void()>& read) {
  try {
    read();
  } catch (const DataError& e) {
    // The context adds its own file and place, so only problems from another file keep their full
    // line.
    for (const DataProblem& p : e.Problems()) ctx.Error(p.file == ctx.File() || p.file.empty() ? p.message : p.Line());
  } catch (const std::exception& e) {
    ctx.Error(e.what());
  }
}

std::string NumberText(double value) {
  // Whole values as designers type them ("100000", not "1e+05"); others in their shortest exact form.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  return ShortestText(value);
}

// Kept apart from the double version because 0.1f widened to double would print as
// 0.10000000149011612.
std::string NumberText(float value) {
  if (std::trunc(value) == value && std::fabs(value) < 1e15f) return std::to_string(static_cast<long long>(value));
  return ShortestText(value);
}

std::string NumberBounds::Describe() const {
  if (low && high && !lowOpen && !highOpen) return "in " + NumberText(*low) + ".." + NumberText(*high);
  std::string text;
  if (low) text = lowOpen ? "above " + NumberText(*low) : "of at least " + NumberText(*low);
  if (high) {
    if (!text.empty()) text += " and ";
    // "of" appears only when no lower bound precedes it: "of at most 5", but "above 0 and at most
    // 1".
    text += highOpen ? "below " + NumberText(*high) : (low ? "at most " : "of at most ") + NumberText(*high);
  }
  return text;
}

std::string AllowedWords(const std::vector<std::string>& words) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) text += i + 1 == words.size() ? " or " : ", ";
    text += "\"" + words[i] + "\"";
  }
  return text;
}

}  // namespace detail
}  // namespace engine
