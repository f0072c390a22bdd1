#include "tests/support/harness.h"

#include <cstdlib>

#include "engine/core/log.h"

namespace testing_support {

Harness::Harness() {
  engine::SetLogEcho(false);
  engine::ClearLog();
}

Harness::~Harness() { engine::SetLogEcho(true); }

engine::SceneObject& Harness::Make(const std::string& name, engine::SceneObject* parent, engine::Vec3 localPosition) {
  engine::SceneObject& o = Scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
  o.GetTransform().SetLocalPosition(localPosition);
  return o;
}

std::string SourcePath(const std::string& relative) {
  const char* root = std::getenv("KELTRONA_SOURCE_DIR");
  return std::string(root ? root : KELTRONA_SOURCE_DIR) + "/" + relative;
}

}  // namespace testing_support
