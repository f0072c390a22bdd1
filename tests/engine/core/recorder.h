#pragma once
// A component that writes each hook it receives into a shared journal, for order tests.

#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace core_test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  const std::string& Label() const { return label_; }

 private:
  void Note(const char* hook) { journal_->push_back(label_ + "." + hook); }
  Journal* journal_;
  std::string label_;
};

// Two more types, so execution order across types can be set.
class EarlyRecorder final : public Recorder {
 public:
  using Recorder::Recorder;
};
class LateRecorder final : public Recorder {
 public:
  using Recorder::Recorder;
};

}  // namespace core_test
