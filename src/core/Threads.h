// Whether this build can start threads. The browser build cannot: a page needs cross-origin
// isolation for them, which a plain static server does not give. What would run on a thread of
// its own (the save's writer, the ad networks' reports) runs between frames there instead.
#pragma once

namespace slap {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace slap
