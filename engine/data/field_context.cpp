/*
 * Tracks the place inside a value while it is read and turns failures into located problems. Enter
 * lengthens a suffix that Scope's destructor cuts back, and Error joins it to the fixed file and
 * object path. With a problem list, errors are collected and reading goes on; without one, the
 * first is thrown. DescribeJson supplies the short value text that Expected puts in its messages.
 */
#include "engine/data/field_context.h"

#include "engine/data/asset_library.h"

namespace engine {

FieldContext::FieldContext(std::string file, std::string where, std::vector<DataProblem>* problems,
                           AssetLibrary* library, ReferenceCollector* references)
    : file_(std::move(file)), where_(std::move(where)), problems_(problems), library_(library), references_(references) {}

std::string FieldContext::Where() const {
  // With no object path the leading dot is dropped, so ".keys[2]" reads "keys[2]"; a suffix
  // starting with an index stays whole.
  if (where_.empty() && !suffix_.empty() && suffix_.front() == '.') return suffix_.substr(1);
  return where_ + suffix_;
}

void FieldContext::Error(std::string message) {
  // Callers compare this count before and after a read to learn whether it failed, as
  // MemberField::Decode does.
  ++errors_;
  DataProblem problem{file_, Where(), std::move(message)};
  if (!problems_) throw DataError(std::move(problem));
  problems_->push_back(std::move(problem));
}

void FieldContext::Expected(std::string_view what, const nlohmann::json& got) {
  Error("expected " + std::string(what) + ", got " + DescribeJson(got));
}

FieldContext::Scope FieldContext::Enter(std::string_view member) {
  // The old length is what Scope restores, so scopes must end in the reverse order of their
  // creation.
  marks_.push_back(suffix_.size());
  suffix_ += '.';
  suffix_ += member;
  return Scope(*this);
}

FieldContext::Scope FieldContext::Enter(size_t index) {
  marks_.push_back(suffix_.size());
  suffix_ += '[' + std::to_string(index) + ']';
  return Scope(*this);
}

std::shared_ptr<const detail::AssetRecord> FieldContext::LoadRecord(const std::string& name, std::type_index type) {
  if (!library_) {
    Error("assets cannot be named here (no asset folder is known)");
    return nullptr;
  }
  AssetLibrary::Failure failure;
  auto record = library_->TryLoad(name, type, failure);
  if (record) return record;
  // A reason means a single failure to report here; otherwise the problems listed in the failure
  // are passed on.
  if (!failure.reason.empty()) {
    Error(failure.reason);
    return nullptr;
  }
  // The file exists but is broken: say so here and pass on its own problems, located in that file.
  const std::string message = "cannot use " + name + ", it has " + std::to_string(failure.problems.size()) +
                              (failure.problems.size() == 1 ? " problem" : " problems");
  // Error would throw with the summary alone, so the list is assembled first, summary in front,
  // and thrown as one DataError.
  if (!problems_) {
    failure.problems.insert(failure.problems.begin(), DataProblem{file_, Where(), message});
    throw DataError(std::move(failure.problems));
  }
  Error(message);
  problems_->insert(problems_->end(), failure.problems.begin(), failure.problems.end());
  return nullptr;
}

namespace {

// Writes the start of a value's text, stopping once `limit` characters are out: each level writes
// at least one character, so neither the text nor the recursion grows with the value.
void DescribeInto(const nlohmann::json& value, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  auto quoted = [&](const std::string& text) {
    // One character past the limit is enough to show the caller that the text was too long,
    // without copying a huge string.
    const std::string start = text.size() > limit ? text.substr(0, limit + 1) : text;
    // The cut may split a UTF-8 sequence; the replace handler substitutes the broken bytes where
    // the default one would throw.
    out += nlohmann::json(start).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
      if (!first) out += ',';
      first = false;
      quoted(it.key());
      out += ':';
      DescribeInto(it.value(), out, limit);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (size_t i = 0; i < value.size() && out.size() <= limit; ++i) {
      if (i) out += ',';
      DescribeInto(value[i], out, limit);
    }
    out += ']';
  } else if (value.is_string()) {
    quoted(value.get_ref<const std::string&>());
  } else {
    out += value.dump();
  }
}

}  // namespace

std::string DescribeJson(const nlohmann::json& value) {
  constexpr size_t kLongest = 48;
  std::string text;
  DescribeInto(value, text, kLongest);
  // Keeps 45 bytes plus the dots, 48 in all. A string of 100 letters arrives as 49 letters in
  // quotes, 51 bytes, and leaves with its opening quote, 44 letters and "...".
  if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
  return text;
}

}  // namespace engine
