#pragma once
// EventList: an ordered list of parameterless callbacks, used for the game's events and for a
// component's per-frame work (its UpdatePhase).
//
// - Append adds at the end; Remove takes out the last entry with the same owner and method (nothing
//   when there is none); Replace leaves only the given entry; Clear empties the list.
// - Raise calls the entries present when it began, in order; edits made meanwhile count from the next
//   raise. An exception from an entry ends that raise and propagates to the raiser.
// - Entries are shared copy-on-write, so a raise copies and allocates nothing; only an edit allocates.
// - An entry whose owner is a scene object or component that has been destroyed is passed over.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class EventList {
 public:
  using Callback = std::function<void()>;

  template <class T>
  void Append(T* owner, void (T::*method)()) {
    Mutable().push_back(MakeEntry(owner, method));
  }
  void Append(Callback anonymous) { Mutable().push_back(Entry{nullptr, {}, {}, std::move(anonymous)}); }

  template <class T>
  void Remove(T* owner, void (T::*method)()) {
    const MethodKey key = KeyOf(method);
    if (!entries_) return;
    for (size_t i = entries_->size(); i-- > 0;) {
      const Entry& e = (*entries_)[i];
      if (e.owner == static_cast<const void*>(owner) && e.method == key) {
        std::vector<Entry>& list = Mutable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  template <class T>
  void Replace(T* owner, void (T::*method)()) {
    Entry entry = MakeEntry(owner, method);
    std::vector<Entry>& list = MutableEmpty();
    list.push_back(std::move(entry));
  }
  void Replace(Callback anonymous) {
    Entry entry{nullptr, {}, {}, std::move(anonymous)};
    std::vector<Entry>& list = MutableEmpty();
    list.push_back(std::move(entry));
  }

  void Clear() {
    if (entries_ && !entries_->empty()) MutableEmpty();
  }

  bool Empty() const { return !entries_ || entries_->empty(); }
  size_t Size() const { return entries_ ? entries_->size() : 0; }

  template <class T>
  bool Contains(T* owner, void (T::*method)()) const {
    if (!entries_) return false;
    const MethodKey key = KeyOf(method);
    for (const Entry& e : *entries_) {
      if (e.owner == static_cast<const void*>(owner) && e.method == key) return true;
    }
    return false;
  }

  void Raise() {
    if (!entries_) return;
    // Holding the snapshot keeps it alive and makes any edit during the raise copy first.
    const std::shared_ptr<std::vector<Entry>> snapshot = entries_;
    for (const Entry& e : *snapshot) {
      if (e.liveness.Index() != 0 && !e.liveness) continue;
      e.call();
    }
  }

 private:
  struct DummyClass;
  using MethodKey = std::array<unsigned char, 2 * sizeof(void (DummyClass::*)())>;

  struct Entry {
    const void* owner;
    MethodKey method;
    Ref<Object> liveness;
    Callback call;
  };

  template <class M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member function pointer too large for an event key");
    MethodKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  template <class T>
  static Entry MakeEntry(T* owner, void (T::*method)()) {
    Entry e{owner, KeyOf(method), {}, [owner, method] { (owner->*method)(); }};
    if constexpr (std::is_base_of_v<Object, T>) e.liveness = Ref<Object>(static_cast<Object*>(owner));
    return e;
  }

  std::vector<Entry>& Mutable() {
    if (!entries_) {
      entries_ = std::make_shared<std::vector<Entry>>();
    } else if (entries_.use_count() > 1) {
      entries_ = std::make_shared<std::vector<Entry>>(*entries_);
    }
    return *entries_;
  }
  std::vector<Entry>& MutableEmpty() {
    if (!entries_ || entries_.use_count() > 1) {
      entries_ = std::make_shared<std::vector<Entry>>();
    } else {
      entries_->clear();
    }
    return *entries_;
  }

  std::shared_ptr<std::vector<Entry>> entries_;
};

}  // namespace engine
