#include "core/Routine.h"

#include <exception>

#include "core/Component.h"
#include "core/Engine.h"

namespace slap {

void Routine::promise_type::unhandled_exception() {
  // A missing object ends this routine; the engine logs it after the segment returns.
  try {
    throw;
  } catch (const MissingObjectFault& f) {
    fault = f.what.empty() ? "missing object" : f.what;
  }
}

void Wait::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  const Time& t = p.owner->engine().time();
  p.resumeAt = t.time + (seconds > 0 ? seconds : 0);
  p.minFrame = t.frameCount + 1;
}

}  // namespace slap
