#include "engine/data/json_parse.h"

#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace engine {
namespace {

// Builds the document like nlohmann's own parser, but stops at a key given twice in one object.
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
    if (stack_.back()->contains(k)) {
      duplicate_ = k;
      duplicatePlace_ = Place();
      return false;
    }
    key_ = std::move(k);
    return true;
  }
  bool parse_error(size_t, const std::string&, const typename json::exception& e) {
    error_ = e.what();
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." -> "parse error at ...".
    if (const size_t bracket = error_.find("] "); error_.rfind("[json.", 0) == 0 && bracket != std::string::npos) {
      error_.erase(0, bracket + 2);
    }
    return false;
  }

  json root;
  std::string error_;
  std::string duplicate_;
  std::string duplicatePlace_;

 private:
  json* Insert(json value) {
    if (stack_.empty()) {
      root = std::move(value);
      return &root;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      places_.push_back("[" + std::to_string(parent.size()) + "]");
      parent.push_back(std::move(value));
      return &parent.back();
    }
    places_.push_back("." + key_);
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  template <class V>
  bool Put(V&& v) {
    Insert(json(std::forward<V>(v)));
    if (!stack_.empty()) places_.pop_back();
    return true;
  }
  bool Open(json value) {
    json* inserted = Insert(std::move(value));
    if (stack_.empty()) places_.push_back("");
    stack_.push_back(inserted);
    return true;
  }
  bool Close() {
    stack_.pop_back();
    places_.pop_back();
    return true;
  }
  std::string Place() const {
    std::string place;
    for (const std::string& p : places_) place += p;
    if (!place.empty() && place.front() == '.') place.erase(0, 1);
    return place;
  }

  std::vector<json*> stack_;
  std::vector<std::string> places_;
  std::string key_;
};

template <class json>
json Parse(std::string_view text, const std::string& displayName) {
  StrictBuilder<json> builder;
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
  if (!builder.duplicate_.empty()) {
    throw DataError(displayName, builder.duplicatePlace_, "the key \"" + builder.duplicate_ + "\" is given twice");
  }
  if (!ok) throw DataError(displayName, "", builder.error_.empty() ? std::string("not valid JSON") : builder.error_);
  return std::move(builder.root);
}

}  // namespace

nlohmann::json ParseJsonStrict(std::string_view text, const std::string& displayName) {
  return Parse<nlohmann::json>(text, displayName);
}

nlohmann::ordered_json ParseOrderedJsonStrict(std::string_view text, const std::string& displayName) {
  return Parse<nlohmann::ordered_json>(text, displayName);
}

}  // namespace engine
