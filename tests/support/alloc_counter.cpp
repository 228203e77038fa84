#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // GCC pairs the inlined malloc with free

namespace {
std::atomic<long> g_allocs{0};
void Count() { g_allocs.fetch_add(1, std::memory_order_relaxed); }

void* Allocate(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BV_COUNT_MALLOC 0
#else
#define BV_COUNT_MALLOC 1
// glibc's own entry points; these definitions stand in front of them for the whole program. Memory
// still comes from and goes back to glibc, so its free, memalign and friends stay as they are.
extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t count, std::size_t n);
void* __libc_realloc(void* p, std::size_t n);
void* malloc(std::size_t n) noexcept {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) noexcept {
    Count();
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) noexcept {
    Count();
    return __libc_realloc(p, n);
}
}
#endif

// With malloc counted, operator new's own call to it is the one that counts.
void* operator new(std::size_t n) {
    if (!BV_COUNT_MALLOC) Count();
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    if (!BV_COUNT_MALLOC) Count();
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (!BV_COUNT_MALLOC) Count();
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) {
    Count();
    return AllocateAligned(n, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

long bv::HeapAllocations() { return g_allocs.load(std::memory_order_relaxed); }
bool bv::CountsMalloc() { return BV_COUNT_MALLOC != 0; }
