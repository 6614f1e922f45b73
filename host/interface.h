#pragma once
// Base of the thin wrappers: one owned reference and queries by type.

#include "host/ref.h"

namespace host {

template <class I>
class Interface {
public:
    Interface() = default;
    explicit Interface(Ref<I> object) : object_(std::move(object)) {}

    I* get() const { return object_.get(); }
    const Ref<I>& ref() const { return object_; }
    explicit operator bool() const { return static_cast<bool>(object_); }
    void reset() { object_.reset(); }

    // Another interface of the same object, with a reference of its own.
    template <class J> Ref<J> query(tresult* result = nullptr) const { return host::query<J>(get(), result); }

    // Whether the object answers `iid`; the reference the answer carries is
    // given back at once.
    bool answers(const Tuid& iid) const {
        void* answer = nullptr;
        if (queryInterface(get(), iid, &answer) != kResultOk || !answer) return false;
        release(static_cast<FUnknown*>(answer));
        return true;
    }

protected:
    const auto* table() const { return object_->vtbl; }

private:
    Ref<I> object_;
};

}  // namespace host
