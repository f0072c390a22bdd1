#include "engine/data/data_error.h"

namespace engine {
namespace {

std::string JoinLines(const std::vector<DataProblem>& problems) {
  std::string text;
  for (const DataProblem& p : problems) {
    if (!text.empty()) text += '\n';
    text += p.Line();
  }
  return text;
}

}  // namespace

namespace {

// Names in a problem come from the file (a key, an object's name) and may hold control characters;
// those are shown escaped, so that one problem stays one line and a stray one cannot hide text.
void AppendShown(std::string& line, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      line += c;
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xf];
    }
  }
}

}  // namespace

std::string DataProblem::Line() const {
  std::string line;
  AppendShown(line, file.empty() ? std::string("(no file)") : file);
  if (!where.empty()) {
    line += ": ";
    AppendShown(line, where);
  }
  line += ": ";
  AppendShown(line, message);
  return line;
}

DataError::DataError(std::string file, std::string where, std::string message)
    : DataError(DataProblem{std::move(file), std::move(where), std::move(message)}) {}

DataError::DataError(DataProblem problem) : DataError(std::vector<DataProblem>{std::move(problem)}) {}

DataError::DataError(std::vector<DataProblem> problems)
    : std::runtime_error(problems.empty() ? std::string("data error") : JoinLines(problems)),
      problems_(std::move(problems)) {
  if (problems_.empty()) problems_.push_back({"", "", "data error"});
}

}  // namespace engine
