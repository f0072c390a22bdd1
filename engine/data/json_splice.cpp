/*
 * Edits JSON text in three stages: a scan records the byte range of each value, a walk compares
 * the old and new documents alongside those ranges and collects edits, and the edits are then
 * applied from the back of the text to the front. The walk trusts the scanned tree to have the
 * same shape as the old document, so text that does not hold it breaks the lookups. The scanner
 * checks only enough to find its way and relies on text that has already parsed.
 */
#include "engine/data/json_splice.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/data/json_format.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Unlike the limit in the formatter, this one is compared with the starting column plus the
// value's length.
constexpr size_t kInlineWidth = 96;

// Where each value of the text lies. A member is its own struct, declared after Node, because a
// std::pair holding the still incomplete Node does not compile everywhere.
struct Node {
  struct Member;
  // A half-open byte range, from the first character of the value to just past its last. The
  // members and keyBegins lists run in parallel, and both stay empty for an empty object.
  size_t begin = 0, end = 0;
  std::vector<Member> members;
  std::vector<size_t> keyBegins;
  std::vector<Node> elements;
};
struct Node::Member {
  std::string key;
  Node value;
};

class Scanner {
 public:
  explicit Scanner(const std::string& text) : t_(text) {}
  Node Document() { return Value(); }

 private:
  void Space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  void Expect(char c) {
    Space();
    if (i_ >= t_.size() || t_[i_] != c) throw std::logic_error("unexpected text while locating JSON values");
    ++i_;
  }
  std::string String() {
    const size_t begin = i_;
    ++i_;
    while (i_ < t_.size() && t_[i_] != '"') i_ += t_[i_] == '\\' ? 2 : 1;
    ++i_;
    return Json::parse(t_.substr(begin, i_ - begin)).get<std::string>();
  }
  Node Value() {
    Space();
    Node n;
    n.begin = i_;
    if (i_ >= t_.size()) throw std::logic_error("unexpected end while locating JSON values");
    const char c = t_[i_];
    if (c == '{') {
      ++i_;
      Space();
      if (t_[i_] == '}') {
        ++i_;
      } else {
        for (;;) {
          Space();
          n.keyBegins.push_back(i_);
          std::string key = String();
          Expect(':');
          n.members.push_back(Node::Member{std::move(key), Value()});
          Space();
          // Steps over the separator as well: whatever is not the closing brace is taken for a
          // comma.
          if (t_[i_++] == '}') break;
        }
      }
    } else if (c == '[') {
      ++i_;
      Space();
      if (t_[i_] == ']') {
        ++i_;
      } else {
        for (;;) {
          n.elements.push_back(Value());
          Space();
          if (t_[i_++] == ']') break;
        }
      }
    } else if (c == '"') {
      String();
    } else {
      while (i_ < t_.size() && std::string_view(",]} \t\r\n").find(t_[i_]) == std::string_view::npos) ++i_;
    }
    n.end = i_;
    return n;
  }

  const std::string& t_;
  size_t i_ = 0;
};

// One-line text with a space after each comma and colon, as in {"a": 1, "b": [2, 3]}; a plain dump
// would leave those spaces out.
std::string Compact(const Json& v) {
  if (v.is_object()) {
    std::string out = "{";
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) out += (i ? ", " : "") + Json(it.key()).dump() + ": " + Compact(it.value());
    return out + "}";
  }
  if (v.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Compact(v[i]);
    return out + "]";
  }
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct Edit {
  size_t begin, end;
  std::string text;
};

class Splicer {
 public:
  explicit Splicer(const std::string& text) : t_(text) {}

  // Looks for the narrowest edit: nothing for equal values, a descent into matching objects or
  // equally long lists, and otherwise a replacement of the whole range. A removed, renamed or
  // reordered key therefore rewrites the object that holds it, while its siblings elsewhere stay
  // as they are.
  void Diff(const Node& n, const Json& before, const Json& after) {
    if (before == after) return;
    // An empty object has no last member to append after, so it goes to the full replacement
    // below.
    if (before.is_object() && after.is_object() && !n.members.empty() && SameOrderWithAdditions(before, after)) {
      for (const auto& [key, child] : n.members) Diff(child, before[key], after[key]);
      std::string added;
      // With no line break found, find returns npos, which is larger than any end, so the test is
      // false.
      const bool multiLine = t_.find('\n', n.begin) < n.end;
      const std::string indent = Indent(n.keyBegins.back());
      for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.contains(it.key())) continue;
        const std::string key = Json(it.key()).dump() + ": ";
        added += multiLine ? ",\n" + indent + key + Render(it.value(), indent.size() + key.size(), indent, true)
                           : ", " + key + Compact(it.value());
      }
      // An empty range makes this a pure insertion. It sits right after the last value, with the
      // commas leading, so the spacing before the closing brace is kept.
      if (!added.empty()) edits_.push_back({n.members.back().value.end, n.members.back().value.end, added});
      return;
    }
    // Elements pair up by index, so a list that grew or shrank is replaced whole.
    if (before.is_array() && after.is_array() && before.size() == after.size() && !n.elements.empty()) {
      for (size_t i = 0; i < n.elements.size(); ++i) Diff(n.elements[i], before[i], after[i]);
      return;
    }
    const bool multiLine = t_.find('\n', n.begin) < n.end;
    const size_t column = n.begin - LineStart(n.begin);
    edits_.push_back({n.begin, n.end, Render(after, column, Indent(n.begin), multiLine)});
  }

  std::string Apply() {
    // Going from back to front keeps the remaining offsets valid: replacing bytes at 40 does not
    // move an edit at 10. The ranges cannot overlap, since a replaced value is never descended
    // into.
    std::sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    std::string out = t_;
    for (const Edit& e : edits_) out.replace(e.begin, e.end - e.begin, e.text);
    return out;
  }

 private:
  // The common keys keep their order and every new key comes after them: then members can be
  // edited in place and the new ones appended.
  static bool SameOrderWithAdditions(const Json& before, const Json& after) {
    // With keys a, b before, a, b, c passes; a, c, b fails at the second key, and a alone fails
    // because the new document runs out.
    auto a = after.begin();
    for (auto b = before.begin(); b != before.end(); ++b, ++a) {
      if (a == after.end() || a.key() != b.key()) return false;
    }
    return true;
  }

  size_t LineStart(size_t at) const {
    // The search starts one character before the position, so a line break at the position itself
    // is not counted as the start of its line.
    const size_t newline = t_.rfind('\n', at == 0 ? 0 : at - 1);
    return newline == std::string::npos || at == 0 ? 0 : newline + 1;
  }
  std::string Indent(size_t at) const {
    const size_t start = LineStart(at);
    size_t end = start;
    while (end < t_.size() && t_[end] == ' ') ++end;
    return t_.substr(start, end - start);
  }

  // A value in one line where the old one was in one line and it fits, else laid out like
  // FormatJson (short plain lists still on one line), indented to the line it starts on.
  static std::string Render(const Json& value, size_t column, const std::string& indent, bool mayBreak) {
    const std::string compact = Compact(value);
    if (!value.is_object() && !value.is_array()) return compact;
    // From column 20, a value of 76 characters still fits on the line and one of 77 is broken up.
    if (!mayBreak && column + compact.size() <= kInlineWidth) return compact;
    std::string laid = FormatJson(value);
    laid.pop_back();  // its final line break
    std::string out;
    for (size_t i = 0; i < laid.size(); ++i) {
      out += laid[i];
      // FormatJson lays the value out from column zero, so each later line needs the indent added.
      // Line breaks inside strings are escaped, so this can only meet layout breaks.
      if (laid[i] == '\n') out += indent;
    }
    return out;
  }

  const std::string& t_;
  std::vector<Edit> edits_;
};

}  // namespace

std::string SpliceJson(const std::string& text, const nlohmann::ordered_json& before,
                       const nlohmann::ordered_json& after) {
  const Node document = Scanner(text).Document();
  Splicer splicer(text);
  splicer.Diff(document, before, after);
  return splicer.Apply();
}

}  // namespace engine
