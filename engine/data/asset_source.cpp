#include "engine/data/asset_source.h"

#include <string>
#include <vector>

namespace engine {
namespace {

// Builds the document like nlohmann's own parser, but stops at a key given twice in one object.
class StrictBuilder {
 public:
  using json = nlohmann::json;

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(json::number_integer_t v) { return Put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
  bool string(json::string_t& v) { return Put(std::move(v)); }
  bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
  bool start_object(size_t) { return Open(json::object()); }
  bool start_array(size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(json::string_t& k) {
    if (stack_.back()->contains(k)) {
      duplicate_ = k;
      duplicatePlace_ = Place();
      return false;
    }
    key_ = std::move(k);
    return true;
  }
  bool parse_error(size_t, const std::string&, const json::exception& e) {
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

}  // namespace

nlohmann::json ParseJsonStrict(std::string_view text, const std::string& displayName) {
  StrictBuilder builder;
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  if (!builder.duplicate_.empty()) {
    throw DataError(displayName, builder.duplicatePlace_, "the key \"" + builder.duplicate_ + "\" is given twice");
  }
  if (!ok) throw DataError(displayName, "", builder.error_.empty() ? std::string("not valid JSON") : builder.error_);
  return std::move(builder.root);
}

AssetSource::AssetSource(AssetLibrary& library, std::string name, std::filesystem::path filePath,
                         std::string displayName, std::string bytes)
    : library_(&library),
      name_(std::move(name)),
      filePath_(std::move(filePath)),
      displayName_(std::move(displayName)),
      bytes_(std::move(bytes)) {}

const nlohmann::json& AssetSource::Json() const {
  if (!json_) json_ = std::make_unique<nlohmann::json>(ParseJsonStrict(bytes_, displayName_));
  return *json_;
}

void AssetSource::Fail(const std::string& message) const { throw DataError(displayName_, "", message); }

void AssetSource::Fail(std::string where, const std::string& message) const {
  throw DataError(displayName_, std::move(where), message);
}

}  // namespace engine
