// The coroutine library under one name: the standard one where the library has it, the
// experimental one that older libc++ (the browser build's) still ships otherwise.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace slap::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace slap::coro
#else
#include <experimental/coroutine>
namespace slap::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace slap::coro
#endif
