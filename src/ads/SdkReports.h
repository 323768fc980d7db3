// How the ad controllers receive their SDKs' reports: the SDKs report from their own thread, so
// every handler is wrapped to queue its call on the frame loop (Engine::Post), where it runs only
// if its controller still exists. And a stored completion runs at most once.
#pragma once

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/Engine.h"

namespace slap {

// An action without arguments and result that a caller hands over with a rewarded video.
using AdCompletion = std::function<void()>;

// A handler callable from any thread; it carries the call of `handler` on `self` over to the
// frame loop of `self`'s engine.
template <class C, class... Params>
auto OnFrameLoop(C& self, void (C::*handler)(Params...)) {
  Engine* engine = &self.engine();
  Ref<C> ref(&self);
  return [engine, ref, handler](std::decay_t<Params>... args) {
    engine->Post([ref, handler, ... args = std::move(args)]() mutable {
      if (C* c = ref.get()) (c->*handler)(std::move(args)...);
    });
  };
}

// Runs the stored completion, if any, and clears it first: a repeated or late reward report
// finds nothing to pay. A completion whose owner is gone stops on the missing-object fault,
// which is logged; the controller's own work after it goes on.
inline void RunCompletion(Engine& engine, AdCompletion& stored, std::string_view where) {
  if (!stored) return;
  AdCompletion completion = std::move(stored);
  stored = nullptr;
  engine.Guard(where, completion);
}

}  // namespace slap
