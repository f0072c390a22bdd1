/*
 * Lays out a JSON value as indented text through one recursive walk that appends to a single
 * string, and separately replaces files by way of a sibling file and a rename. The writer takes
 * any text, not just the output of the formatter.
 */
#include "engine/data/json_format.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

constexpr size_t kInlineWidth = 96;

bool IsPlain(const nlohmann::ordered_json& v) { return !v.is_object() && !v.is_array(); }

// Invalid UTF-8 in a string becomes the replacement character here, where the default handler of
// dump would throw.
std::string Scalar(const nlohmann::ordered_json& v) { return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace); }

// The caller has already written whatever precedes the value on its line, so only later lines are
// indented here; indent is the column of the closing bracket.
void Format(const nlohmann::ordered_json& value, size_t indent, std::string& out) {
  const std::string inner(indent + 2, ' ');
  if (value.is_object()) {
    if (value.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto it = value.begin(); it != value.end(); ++it, ++i) {
      out += inner + Scalar(nlohmann::ordered_json(it.key())) + ": ";
      Format(it.value(), indent + 2, out);
      out += i + 1 < value.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
    return;
  }
  if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    bool plain = true;
    for (const auto& e : value) plain = plain && IsPlain(e);
    if (plain) {
      std::string line = "[";
      for (size_t i = 0; i < value.size(); ++i) line += (i ? ", " : "") + Scalar(value[i]);
      line += "]";
      // The width covers the list alone, not its indent or key. A longer list falls through to one
      // element per line.
      if (line.size() <= kInlineWidth) {
        out += line;
        return;
      }
    }
    out += "[\n";
    for (size_t i = 0; i < value.size(); ++i) {
      out += inner;
      Format(value[i], indent + 2, out);
      out += i + 1 < value.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "]";
    return;
  }
  out += Scalar(value);
}

}  // namespace

std::string FormatJson(const nlohmann::ordered_json& value) {
  std::string out;
  Format(value, 0, out);
  out += '\n';
  return out;
}

void WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::path temporary = path;
  // Appended to the whole name, so "a.json" is written as "a.json.writing" in the same directory,
  // which keeps the rename within one directory.
  temporary += ".writing";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing first brings errors in the buffered bytes to light before the check, and the block
    // closes the file before the rename.
    file.flush();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error("cannot replace " + path.string() + ": " + ec.message());
  }
}

}  // namespace engine
