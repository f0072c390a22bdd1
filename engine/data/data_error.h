#pragma once
// DataError: a mistake in a designer file, with the file, the place inside it and what is wrong.
// One problem prints as one line: "assets/levels/level1.json: /Level/Zone3 MoveModifier.slowDuration:
// expected a number, got "fast"". A DataError may carry every problem found in a file.

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct DataProblem {
  std::string file;     // as shown to the designer, e.g. "assets/levels/level1.json"
  std::string where;    // object path and field ("/Level/Zone3 MoveModifier.slowDuration"), or empty
  std::string message;  // what is wrong

  std::string Line() const;  // control characters in it shown escaped ("\n" as a backslash and n)
  bool operator==(const DataProblem&) const = default;
};

class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string where, std::string message);
  explicit DataError(DataProblem problem);
  // Several problems of one load; what() lists them one per line. Needs at least one.
  explicit DataError(std::vector<DataProblem> problems);

  const std::vector<DataProblem>& Problems() const { return problems_; }

 private:
  std::vector<DataProblem> problems_;
};

}  // namespace engine
