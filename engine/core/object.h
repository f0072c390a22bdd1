#pragma once
// Object: the common base of scene objects and components, and the weak handles (Ref<T>) that point at
// them. A handle is a slot index plus a generation; it turns false once its target is destroyed.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t HandleIndex() const { return handleIndex_; }
  uint32_t HandleGeneration() const { return handleGeneration_; }

 private:
  uint32_t handleIndex_ = 0;
  uint32_t handleGeneration_ = 0;
};

namespace detail {
// The process-wide slot table behind every Ref. Main thread only, like the rest of the engine.
Object* ResolveHandle(uint32_t index, uint32_t generation);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* target = nullptr) {
    if (!target) {
      index_ = generation_ = 0;
      return;
    }
    const Object* object;
    if constexpr (std::is_base_of_v<Object, T>) {
      object = target;
    } else {
      object = dynamic_cast<const Object*>(target);
    }
    index_ = object ? object->HandleIndex() : 0;
    generation_ = object ? object->HandleGeneration() : 0;
  }

  // The target, or null once it has been destroyed.
  T* Get() const {
    Object* object = detail::ResolveHandle(index_, generation_);
    if (!object) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(object);
    } else {
      return dynamic_cast<T*>(object);
    }
  }
  T* operator->() const;
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  bool operator==(const Ref& other) const { return index_ == other.index_ && generation_ == other.generation_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  uint32_t Index() const { return index_; }
  uint32_t Generation() const { return generation_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

template <class T>
T* Ref<T>::operator->() const {
  T* target = Get();
  if (!target) ThrowMissingReference(typeid(T).name());
  return target;
}

}  // namespace engine
