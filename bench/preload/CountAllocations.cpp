// Counts the heap allocations of each thread of a program it is preloaded into
// (LD_PRELOAD=libslapduel_count_allocations.so): C++ `operator new` (the game's own code and the
// standard library) apart from C's malloc family (SDL, the GL driver). It forwards to glibc's
// allocator, so the program runs as it would without it. The window looks the counter up with
// dlsym when asked for its statistics; the game itself carries no counter, so it costs nothing
// when this library is not loaded.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t align, size_t size);
}

namespace {

// Initial-exec: a preloaded library's thread-local data is set up before main, and reading it
// must not call into the allocator being counted.
__thread uint64_t tNew __attribute__((tls_model("initial-exec"))) = 0;
__thread uint64_t tMalloc __attribute__((tls_model("initial-exec"))) = 0;

void* New(size_t size) {
  ++tNew;
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* NewAligned(size_t size, std::align_val_t align) {
  ++tNew;
  if (void* p = __libc_memalign(static_cast<size_t>(align), size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

extern "C" {

// The allocations the calling thread has made so far, by operator new and by malloc.
__attribute__((visibility("default"))) void slapduel_thread_allocations(uint64_t* byNew,
                                                                        uint64_t* byMalloc) {
  *byNew = tNew;
  *byMalloc = tMalloc;
}

__attribute__((visibility("default"))) void* malloc(size_t size) {
  ++tMalloc;
  return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
  ++tMalloc;
  return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* p, size_t size) {
  ++tMalloc;
  return __libc_realloc(p, size);
}
__attribute__((visibility("default"))) void* memalign(size_t align, size_t size) {
  ++tMalloc;
  return __libc_memalign(align, size);
}
__attribute__((visibility("default"))) void* aligned_alloc(size_t align, size_t size) {
  ++tMalloc;
  return __libc_memalign(align, size);
}
__attribute__((visibility("default"))) int posix_memalign(void** out, size_t align, size_t size) {
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  ++tMalloc;
  void* p = __libc_memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

// Freed memory goes back through the library's own operator delete and free: the blocks come
// from glibc's allocator either way.
void* operator new(size_t size) {
  return New(size);
}
void* operator new[](size_t size) {
  return New(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++tNew;
  return __libc_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  ++tNew;
  return __libc_malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align) {
  return NewAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
  return NewAligned(size, align);
}
