#pragma once
// SaveFileError: a save file that could not be written or read. The message names the file and why.
//
// Two kinds of failure to read are kept apart, because only one of them says anything about the file:
// SaveFileDamaged when the bytes were read and found not to be a save (or the thing at the path is
// not a regular file at all); a plain SaveFileError when they could not be read (an I/O error, no
// file handles left, no permission), which says nothing of what the file holds.

#include <stdexcept>
#include <string>

namespace Keltrona::SaveLoad {

class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SaveFileDamaged : public SaveFileError {
 public:
  using SaveFileError::SaveFileError;
};

// A save refused for the rest of the run, because the file it would replace could not be read at
// start: trying again later changes nothing.
class SaveRefused : public SaveFileError {
 public:
  using SaveFileError::SaveFileError;
};

}  // namespace Keltrona::SaveLoad
