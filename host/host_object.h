#pragma once
// What the host's own VST3 objects share: a static function table bound to
// a C++ object, a reference count a test can read, and a log of the calls a
// module made.
//
// Host objects are owned by the code that makes them (a test, the tool) and
// start with that owner's reference; a release to 0 frees nothing, so a test
// can still read the counts afterwards. They cannot be copied or moved: the
// module holds their interface pointers.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "abi/abi.h"

namespace host {

// An interface record whose table the module calls: the interface pointer is
// the address of `vtbl`, and the table's functions find the C++ object
// through `owner`.
template <class I, class Owner>
struct Face {
    decltype(I::vtbl) vtbl;
    Owner* owner;

    I* pointer() { return reinterpret_cast<I*>(this); }
    static Owner& of(I* object) { return *reinterpret_cast<Face*>(object)->owner; }
};

class RefCount {
public:
    uint32_t add() { return static_cast<uint32_t>(++count_); }
    uint32_t drop() { return static_cast<uint32_t>(--count_); }
    // Signed, so a release too many shows as a negative count.
    int64_t value() const { return count_; }

private:
    std::atomic<int64_t> count_{1};
};

class CallLog {
public:
    void add(std::string call) { calls_.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return calls_; }
    // The calls separated by single spaces, for comparing whole sequences.
    std::string text() const;
    size_t count(const std::string& prefix) const;
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

// queryInterface for host objects: answers the listed identifiers with the
// object itself and a new reference, anything else with null.
tresult answerQuery(const unsigned char* iid, void** out, void* self, RefCount& refs,
                    std::initializer_list<const Tuid*> identifiers);

}  // namespace host
