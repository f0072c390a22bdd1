/*
 * Steps through a JSON document by small views, each made from its parent with the same file and
 * library and a path one step longer. The kind of the value is checked before each step, and a
 * mismatch throws with the path gathered so far. Views point into the document without owning it,
 * so it must outlive them and stay unmodified while they are used.
 */
#include "engine/data/json_view.h"

#include <algorithm>

namespace engine {

// From "components[0]", the key "speed" gives "components[0].speed"; at the root the key stands
// alone, without a leading dot.
std::string JsonView::Child(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

std::string JsonView::Child(size_t index) const { return path_ + "[" + std::to_string(index) + "]"; }

JsonView JsonView::operator[](std::string_view key) const {
  // Fail does not return, so the lookup below runs on objects only.
  if (!value_->is_object()) Fail("expected an object, got " + DescribeJson(*value_));
  auto it = value_->find(key);
  if (it == value_->end()) Fail("missing \"" + std::string(key) + "\"");
  return JsonView(*it, file_, Child(key), library_);
}

JsonView JsonView::operator[](size_t index) const {
  if (!value_->is_array()) Fail("expected a list, got " + DescribeJson(*value_));
  if (index >= value_->size()) {
    Fail("has " + std::to_string(value_->size()) + " items, item " + std::to_string(index) + " was asked for");
  }
  return JsonView((*value_)[index], file_, Child(index), library_);
}

std::vector<JsonView> JsonView::Elements() const {
  if (!value_->is_array()) Fail("expected a list, got " + DescribeJson(*value_));
  std::vector<JsonView> out;
  out.reserve(value_->size());
  for (size_t i = 0; i < value_->size(); ++i) out.emplace_back((*value_)[i], file_, Child(i), library_);
  return out;
}

std::vector<std::pair<std::string, JsonView>> JsonView::Members() const {
  if (!value_->is_object()) Fail("expected an object, got " + DescribeJson(*value_));
  std::vector<std::pair<std::string, JsonView>> out;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    out.emplace_back(it.key(), JsonView(it.value(), file_, Child(it.key()), library_));
  }
  return out;
}

void JsonView::AllowOnly(std::initializer_list<std::string_view> keys) const {
  if (!value_->is_object()) Fail("expected an object, got " + DescribeJson(*value_));
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
      // Thrown directly because Fail would name the object, while this error should point at the
      // unknown member.
      throw DataError(file_, Child(it.key()), "unknown key");
    }
  }
}

void JsonView::Fail(const std::string& message) const { throw DataError(file_, path_, message); }

}  // namespace engine
