#pragma once
// Singleton<T>: the base of the game's managers. The first one created registers as instance; a
// later one removes its own component (not its object) at the end of the frame. Subclasses that
// override OnCreate call this first; their own steps run in both cases.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

template <class T>
class Singleton : public engine::Component {
 public:
  // The registered manager; null before one registers and once it is destroyed.
  static inline engine::Ref<T> instance;

  void OnCreate() override {
    if (instance) {
      GetScene().Destroy(*this);
      return;
    }
    instance = static_cast<T*>(this);
  }
};
