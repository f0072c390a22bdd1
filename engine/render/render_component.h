#pragma once
// RenderComponent: the base of everything the renderer draws or reads. An enabled component on an
// active object is listed with the current engine's RenderSystem, so a frame walks short lists and
// never searches the scene.

#include "engine/core/component.h"

namespace engine {

class RenderSystem;

class RenderComponent : public Component {
 public:
  ~RenderComponent() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void Enlist(RenderSystem& system) = 0;
  virtual void Delist(RenderSystem& system) = 0;

 private:
  bool listed_ = false;
};

}  // namespace engine
