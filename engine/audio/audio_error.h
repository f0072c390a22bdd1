#pragma once
// AudioError: a sound file or sound recipe that cannot be used: which file, where in it (a JSON path
// for a recipe, empty for a WAV) and what is wrong.

#include <stdexcept>
#include <string>

namespace engine {

class AudioError : public std::runtime_error {
 public:
  AudioError(std::string file, std::string where, std::string message)
      : std::runtime_error(file + ": " + (where.empty() ? "" : where + ": ") + message),
        file_(std::move(file)), where_(std::move(where)), message_(std::move(message)) {}
  AudioError(std::string file, std::string message) : AudioError(std::move(file), "", std::move(message)) {}

  const std::string& File() const { return file_; }
  const std::string& Where() const { return where_; }
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  std::string where_;
  std::string message_;
};

}  // namespace engine
