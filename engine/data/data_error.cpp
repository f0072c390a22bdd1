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

std::string DataProblem::Line() const {
  std::string line = file.empty() ? std::string("(no file)") : file;
  if (!where.empty()) line += ": " + where;
  return line + ": " + message;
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
