#pragma once
// EventList: an ordered list of parameterless callbacks, used for the game's events and for a
// component's per-frame work (its UpdatePhase).
//
// - Append adds at the end; Remove takes out the last entry with the same owner and method (nothing
//   when there is none); Replace leaves only the given entry; Clear empties the list.
// - Raise calls the entries present when it began, in order; edits made meanwhile count from the next
//   raise. An exception from an entry ends that raise and propagates to the raiser.
// - Entries are shared copy-on-write, so a raise copies and allocates nothing. An edit works in place,
//   or, while a raise holds the entries, in a spare list kept from the last such edit: once a list has
//   been edited during a raise, its edits allocate only where it grows past what it held before (or
//   for a lambda too large to keep inline). A method entry is an owner and a method, never a heap
//   callable.
// - An entry whose owner is a scene object or component that has been destroyed is passed over; give
//   a lambda its owner with Append(owner, lambda) so the same holds for it.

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

  // Room for one entry from the start: the list is made with its owner (a level's zones and fish
  // at the spawn), so the first edit, in the frame a zone is entered, allocates nothing.
  EventList() : entries_(std::make_shared<std::vector<Entry>>()) { entries_->reserve(1); }

  template <class T>
  void Append(T* owner, void (T::*method)()) {
    Mutable().push_back(MakeEntry(owner, method));
  }
  // An anonymous entry owned by a scene object or component: passed over once the owner is destroyed,
  // so a callback capturing it never runs on freed memory. This is how game code adds lambdas.
  template <class T, class F>
    requires std::is_invocable_v<F&>
  void Append(T* owner, F callable) {
    Mutable().push_back(Entry{owner, {}, LivenessOf(owner), Callback(std::move(callable))});
  }
  // An entry with no owner: only for callers that live as long as the engine.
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
    if (!entries_ || entries_->empty()) return;
    if (entries_.use_count() == 1) {
      entries_->clear();
    } else if (spare_ && spare_.use_count() == 1) {
      Fresh();
    } else {
      spare_ = std::move(entries_);  // held by a raise: an empty list needs no vector of its own
    }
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
      if (e.invoke) {
        e.invoke(e.owner, e.method);
      } else {
        e.call();
      }
    }
  }

 private:
  struct DummyClass;
  using MethodKey = std::array<unsigned char, 2 * sizeof(void (DummyClass::*)())>;

  struct Entry {
    const void* owner;
    MethodKey method;
    Ref<Object> liveness;
    Callback call;                                           // a lambda entry
    void (*invoke)(const void*, const MethodKey&) = nullptr;  // a method entry
  };

  template <class M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member function pointer too large for an event key");
    MethodKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  // Scene objects and components (and classes deriving from them through other bases) are watched.
  template <class T>
  static Ref<Object> LivenessOf(T* owner) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return Ref<Object>(static_cast<Object*>(owner));
    } else if constexpr (std::is_polymorphic_v<T>) {
      return Ref<Object>(dynamic_cast<Object*>(owner));
    } else {
      return {};
    }
  }

  template <class T>
  static Entry MakeEntry(T* owner, void (T::*method)()) {
    // The method is called back from its key, so the entry holds no callable of its own.
    return Entry{owner, KeyOf(method), LivenessOf(owner), {}, [](const void* o, const MethodKey& key) {
                   void (T::*m)();
                   std::memcpy(&m, key.data(), sizeof(m));
                   (static_cast<T*>(const_cast<void*>(o))->*m)();
                 }};
  }

  std::vector<Entry>& Mutable() {
    if (!entries_) {
      NewEntries();
    } else if (entries_.use_count() > 1) {
      std::vector<Entry>& next = Fresh();
      next.assign(spare_->begin(), spare_->end());
    }
    return *entries_;
  }
  std::vector<Entry>& MutableEmpty() {
    if (!entries_) {
      NewEntries();
    } else if (entries_.use_count() > 1) {
      Fresh();
    } else {
      entries_->clear();
    }
    return *entries_;
  }
  // An empty list to edit in place of the one a raise holds: the spare when no raise holds that one
  // any more, else a new one. The held one becomes the spare; its entries are let go at the next
  // such edit (nothing here runs after a raise, which may have ended this list's owner).
  std::vector<Entry>& Fresh() {
    std::shared_ptr<std::vector<Entry>> next;
    if (spare_ && spare_.use_count() == 1) {
      next = std::move(spare_);
      next->clear();
    } else {
      next = std::make_shared<std::vector<Entry>>();
    }
    spare_ = std::move(entries_);
    entries_ = std::move(next);
    return *entries_;
  }

  // Entries for a list that has none: the spare when no raise holds it.
  void NewEntries() {
    if (spare_ && spare_.use_count() == 1) {
      entries_ = std::move(spare_);
      entries_->clear();
    } else {
      entries_ = std::make_shared<std::vector<Entry>>();
    }
  }

  std::shared_ptr<std::vector<Entry>> entries_;
  std::shared_ptr<std::vector<Entry>> spare_;
};

}  // namespace engine
