#pragma once
// Memory that ends right before an inaccessible page, so a read or write one
// unit past a buffer faults at once instead of going unnoticed.

#include <cstddef>

namespace controller_test {

class GuardedMemory {
public:
    // `bytes` usable bytes whose last one is the last before the guard page.
    explicit GuardedMemory(size_t bytes);
    ~GuardedMemory();
    GuardedMemory(const GuardedMemory&) = delete;
    GuardedMemory& operator=(const GuardedMemory&) = delete;

    void* data() const { return data_; }
    size_t size() const { return size_; }

    template <class T> T* as() const { return static_cast<T*>(data_); }

private:
    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace controller_test
