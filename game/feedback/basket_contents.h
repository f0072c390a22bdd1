#pragma once
// BasketContents: what sticks out of the basket on the diver's back. The basket hides each catch
// as it arrives; this shows the tails of a catch over the rim from the first arrival until the
// basket is emptied for the next level, so the basket reads as holding something. It sits on the
// basket's own object.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class CollecterBasket;

class BasketContents final : public engine::Component {
 public:
  // Designer-set.
  engine::Ref<engine::SceneObject> contents;

  void OnFirstFrame() override;
  void OnFrame() override;

  bool Showing() const;

 private:
  CollecterBasket* _basket = nullptr;
};
