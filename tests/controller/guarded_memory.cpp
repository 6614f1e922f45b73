/*
 * Maps whole pages plus one more, takes away all access to the last one and places the buffer
 * flush against it.
 */
#include "tests/controller/guarded_memory.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace controller_test {

static size_t pageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

GuardedMemory::GuardedMemory(size_t bytes) : size_(bytes) {
    const size_t page = pageSize();
    // Rounds up to whole pages: with 4096-byte pages, 100 bytes give 4096 and 0 bytes give 0.
    const size_t usable = (bytes + page - 1) / page * page;
    mappingSize_ = usable + page;
#if defined(_WIN32)
    mapping_ = VirtualAlloc(nullptr, mappingSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (!mapping_ || !VirtualProtect(static_cast<char*>(mapping_) + usable, page, PAGE_NOACCESS, &old))
        throw std::runtime_error("cannot set up a guard page");
#else
    mapping_ = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED || mprotect(static_cast<char*>(mapping_) + usable, page, PROT_NONE) != 0)
        throw std::runtime_error("cannot set up a guard page");
#endif
    // In that example the 100 bytes start at offset 3996, so the start is only as aligned as the
    // size allows.
    data_ = static_cast<char*>(mapping_) + usable - bytes;
}

GuardedMemory::~GuardedMemory() {
#if defined(_WIN32)
    // MEM_RELEASE requires size 0 and the address VirtualAlloc returned, not data_.
    VirtualFree(mapping_, 0, MEM_RELEASE);
#else
    munmap(mapping_, mappingSize_);
#endif
}

}  // namespace controller_test
