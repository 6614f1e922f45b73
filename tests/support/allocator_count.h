#pragma once
// Counts a module's calls into the C allocator. A program that links
// allocator_count.cpp puts its own malloc, calloc, realloc and free in front
// of the C library's (the program must export them: ENABLE_EXPORTS), so the
// module's calls land there; those whose return address lies in the module
// are counted while an AllocatorCount lives.

namespace test_support {

class AllocatorCount {
public:
    // `inModule` is any address inside the module's image, such as its
    // factory or entry record.
    explicit AllocatorCount(const void* inModule);
    ~AllocatorCount();
    AllocatorCount(const AllocatorCount&) = delete;
    AllocatorCount& operator=(const AllocatorCount&) = delete;
    long calls() const;
};

}  // namespace test_support
