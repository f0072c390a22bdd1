/*
 * Owns the tweens and advances them once a frame. New ones wait in started_, the next tick moves
 * them to running_, and the end of a tick destroys those marked ended. Handles carry an id alone
 * and search both lists on each call, so a call on a finished tween finds nothing and changes
 * nothing.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_base.h"

namespace engine {

TweenSystem& TweenSystem::Get() {
  Engine& engine = Engine::Current();
  if (TweenSystem* s = engine.FindSystem<TweenSystem>()) return *s;
  return engine.AddSystem<TweenSystem>();
}

// Defined here because destroying the lists' unique_ptrs needs the full TweenBase, which the
// header only declares.
TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::Add(std::unique_ptr<detail::TweenBase> tween) {
  tween->id = nextId_++;
  const uint64_t id = tween->id;
  started_.push_back(std::move(tween));
  return TweenHandle(id);
}

// An ended tween counts as gone even before it is swept, so inside its own completion callback its
// handle is already inactive.
detail::TweenBase* TweenSystem::Find(uint64_t id) const {
  if (id == 0) return nullptr;
  for (const auto* list : {&running_, &started_}) {
    for (const auto& t : *list) {
      if (t->id == id) return t->ended ? nullptr : t.get();
    }
  }
  return nullptr;
}

size_t TweenSystem::ActiveCount() const {
  size_t n = 0;
  for (const auto* list : {&running_, &started_}) {
    for (const auto& t : *list) n += t->ended ? 0 : 1;
  }
  return n;
}

void TweenSystem::AfterFrame(float delta) {
  for (auto& t : started_) running_.push_back(std::move(t));
  started_.clear();
  // Indexes, not iterators: callbacks may start tweens (they wait in started_) or kill any tween.
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    detail::TweenBase& t = *running_[i];
    // Killed before its first tick or earlier in this pass; the entry stays until the sweep, which
    // keeps the indexes steady.
    if (t.ended) continue;
    try {
      if (t.Advance(delta)) t.ended = true;
    } catch (const std::exception& e) {
      t.ended = true;
      Log("error in tween " + std::to_string(t.id) + ": " + e.what());
    } catch (...) {
      t.ended = true;
      Log("error in tween " + std::to_string(t.id) + ": unknown error");
    }
  }
  std::erase_if(running_, [](const auto& t) { return t->ended; });
}

// Handles.

namespace {
detail::TweenBase* Live(uint64_t id) { return Engine::HasCurrent() ? TweenSystem::Get().Find(id) : nullptr; }
}  // namespace

bool TweenHandle::IsActive() const { return Live(id_) != nullptr; }

void TweenHandle::Kill() const {
  if (detail::TweenBase* t = Live(id_)) t->ended = true;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (detail::TweenBase* t = Live(id_)) t->onUpdate = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (detail::TweenBase* t = Live(id_)) t->onComplete = std::move(callback);
  return *this;
}

// The owned flag is needed because a Ref whose object was destroyed tests the same as one never
// filled.
TweenHandle& TweenHandle::SetOwner(Ref<Object> owner) {
  if (detail::TweenBase* t = Live(id_)) {
    t->owner = owner;
    t->owned = true;
  }
  return *this;
}

}  // namespace engine
