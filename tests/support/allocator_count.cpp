/*
 * Puts its own malloc, calloc, realloc and free in front of glibc's, each noting its return
 * address before passing the call on to the matching __libc_ function. An AllocatorCount sets the
 * module's load base, zeroes the total and switches counting on, and its destructor switches it
 * off. This state is global, so only one AllocatorCount may live at a time.
 */
#include "tests/support/allocator_count.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<const void*> moduleBase{nullptr};
std::atomic<long> allocatorCalls{0};

[[gnu::always_inline]] inline void count(const void* caller) {
    if (!counting.load(std::memory_order_relaxed)) return;
    Dl_info info;
    // dladdr gives the load base of the image that holds the caller, so one comparison covers the
    // module's whole address range.
    if (dladdr(caller, &info) && info.dli_fbase == moduleBase.load())
        allocatorCalls.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(size_t count_, size_t size) {
    count(__builtin_return_address(0));
    return __libc_calloc(count_, size);
}
void* realloc(void* pointer, size_t size) {
    count(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}
void free(void* pointer) {
    count(__builtin_return_address(0));
    __libc_free(pointer);
}
}

namespace test_support {

AllocatorCount::AllocatorCount(const void* inModule) {
    Dl_info info;
    moduleBase = dladdr(inModule, &info) ? info.dli_fbase : nullptr;
    allocatorCalls = 0;
    counting = true;
}

AllocatorCount::~AllocatorCount() { counting = false; }

long AllocatorCount::calls() const { return allocatorCalls.load(); }

}  // namespace test_support
