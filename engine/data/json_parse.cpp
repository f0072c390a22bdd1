#include "engine/data/json_parse.h"

#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace engine {
namespace {

// nlohmann's error for a number that no number type holds (1e309).
constexpr int kNumberOverflow = 406;
// Longest quoted text (a key, a number) put in a message.
constexpr size_t kLongestQuote = 48;

std::string Cut(const std::string& text) {
  return text.size() <= kLongestQuote ? text : text.substr(0, kLongestQuote - 3) + "...";
}

// Builds the document like nlohmann's own parser, but stops at a key given twice in one object, at
// a number out of range and at a value nested too deep, remembering where.
template <class json>
class StrictBuilder {
 public:
  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(typename json::number_integer_t v) { return Put(v); }
  bool number_unsigned(typename json::number_unsigned_t v) { return Put(v); }
  bool number_float(typename json::number_float_t v, const typename json::string_t&) { return Put(v); }
  bool string(typename json::string_t& v) { return Put(std::move(v)); }
  bool binary(typename json::binary_t& v) { return Put(json::binary(std::move(v))); }
  bool start_object(size_t) { return Open(json::object()); }
  bool start_array(size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(typename json::string_t& k) {
    key_ = std::move(k);
    if (stack_.back()->contains(key_)) return Fail("the key \"" + Cut(key_) + "\" is given twice");
    return true;
  }
  bool parse_error(size_t, const std::string& token, const typename json::exception& e) {
    if (e.id == kNumberOverflow) return Fail("the number " + Cut(token) + " is too large for any number field");
    std::string error = e.what();
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." -> "parse error at ...".
    if (const size_t bracket = error.find("] "); error.rfind("[json.", 0) == 0 && bracket != std::string::npos) {
      error.erase(0, bracket + 2);
    }
    failure.message = std::move(error);
    failure.place.clear();
    return false;
  }

  json root;
  JsonFailure failure;

 private:
  // The step from the innermost open value to the value that comes next in it.
  JsonStep Next() const {
    const json& parent = *stack_.back();
    if (parent.is_array()) return JsonStep{"", parent.size(), true};
    return JsonStep{key_, 0, false};
  }
  bool Fail(std::string message) {
    failure.message = std::move(message);
    failure.place = steps_;
    if (!stack_.empty()) failure.place.push_back(Next());
    return false;
  }
  json* Insert(json value) {
    if (stack_.empty()) {
      root = std::move(value);
      return &root;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  template <class V>
  bool Put(V&& v) {
    Insert(json(std::forward<V>(v)));
    return true;
  }
  bool Open(json value) {
    if (stack_.size() >= kMaxJsonDepth) {
      return Fail("values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    if (!stack_.empty()) steps_.push_back(Next());
    stack_.push_back(Insert(std::move(value)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    if (!stack_.empty()) steps_.pop_back();
    return true;
  }

  std::vector<json*> stack_;    // the open objects and lists, outermost first
  std::vector<JsonStep> steps_; // the steps to the innermost open one
  std::string key_;
};

template <class json>
bool TryParse(std::string_view text, json& out, JsonFailure& failure) {
  StrictBuilder<json> builder;
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
  out = std::move(builder.root);
  if (ok && builder.failure.message.empty()) return true;
  failure = std::move(builder.failure);
  if (failure.message.empty()) failure.message = "not valid JSON";
  return false;
}

template <class json>
json Parse(std::string_view text, const std::string& displayName) {
  json out;
  JsonFailure failure;
  if (!TryParse(text, out, failure)) throw DataError(displayName, JsonPlaceText(failure.place), failure.message);
  return out;
}

}  // namespace

std::string JsonPlaceText(const std::vector<JsonStep>& place) {
  constexpr size_t kShownSteps = 12;
  std::string text;
  for (size_t i = 0; i < place.size() && i < kShownSteps; ++i) {
    if (place[i].isIndex) {
      text += "[" + std::to_string(place[i].index) + "]";
    } else {
      if (!text.empty()) text += '.';
      text += Cut(place[i].key);
    }
  }
  if (place.size() > kShownSteps) text += "...";
  return text;
}

nlohmann::json ParseJsonStrict(std::string_view text, const std::string& displayName) {
  return Parse<nlohmann::json>(text, displayName);
}

nlohmann::ordered_json ParseOrderedJsonStrict(std::string_view text, const std::string& displayName) {
  return Parse<nlohmann::ordered_json>(text, displayName);
}

bool TryParseJson(std::string_view text, nlohmann::json& out, JsonFailure& failure) { return TryParse(text, out, failure); }

}  // namespace engine
