#pragma once
// Test harness: a headless engine ticked in fixed steps, and helpers to build objects in code.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace testing_support {

class Harness {
 public:
  Harness();
  ~Harness();
  engine::Engine& Engine() { return engine_; }
  engine::Scene& Scene() { return engine_.GetScene(); }
  // Ticks frames of the fixed step (1/60 s of real time by default).
  void Step(int frames = 1, float realSeconds = 1.0f / 60.0f) { engine_.RunFrames(frames, realSeconds); }
  // Makes an object, optionally under a parent, at a local position.
  engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr,
                            engine::Vec3 localPosition = engine::Vec3(0.0f));
  // The data directory (the save file goes here): the one a test set before making the harness, or
  // else a fresh, empty one that the harness removes at the end.
  const std::string& DataDir() const { return dataDir_; }

 private:
  std::string dataDir_;  // set before the engine exists, so nothing ever touches the real one
  bool ownsDataDir_;
  engine::Engine engine_;
};

// Path to a file of the source tree, such as "assets/scenes/demo.json".
std::string SourcePath(const std::string& relative);

}  // namespace testing_support
