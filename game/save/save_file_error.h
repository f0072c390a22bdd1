#pragma once
// SaveFileError: a save file that could not be written or read. The message names the file and why.

#include <stdexcept>
#include <string>

namespace Keltrona::SaveLoad {

class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Keltrona::SaveLoad
