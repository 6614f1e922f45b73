#pragma once
// Owning pointers to VST3 interfaces and the FUnknown calls behind them.
// Every call goes through the object's own function table.

#include <utility>

#include "abi/abi.h"

namespace host {

// The identifier of each interface type, so queries can be written by type.
template <class I> struct InterfaceId;
template <> struct InterfaceId<FUnknown> { static constexpr const Tuid& value = Steinberg_FUnknown_iid; };
template <> struct InterfaceId<IPluginFactory3> { static constexpr const Tuid& value = Steinberg_IPluginFactory3_iid; };
template <> struct InterfaceId<IComponent> { static constexpr const Tuid& value = Steinberg_Vst_IComponent_iid; };
template <> struct InterfaceId<IAudioProcessor> { static constexpr const Tuid& value = Steinberg_Vst_IAudioProcessor_iid; };
template <> struct InterfaceId<IProcessContextRequirements> {
    static constexpr const Tuid& value = Steinberg_Vst_IProcessContextRequirements_iid;
};
template <> struct InterfaceId<IEditController> { static constexpr const Tuid& value = Steinberg_Vst_IEditController_iid; };
template <> struct InterfaceId<IMidiMapping> { static constexpr const Tuid& value = Steinberg_Vst_IMidiMapping_iid; };
template <> struct InterfaceId<IBStream> { static constexpr const Tuid& value = Steinberg_IBStream_iid; };
template <> struct InterfaceId<IParameterChanges> { static constexpr const Tuid& value = Steinberg_Vst_IParameterChanges_iid; };
template <> struct InterfaceId<IParamValueQueue> { static constexpr const Tuid& value = Steinberg_Vst_IParamValueQueue_iid; };
template <> struct InterfaceId<IComponentHandler> { static constexpr const Tuid& value = Steinberg_Vst_IComponentHandler_iid; };
template <> struct InterfaceId<IHostApplication> { static constexpr const Tuid& value = Steinberg_Vst_IHostApplication_iid; };

// Raw FUnknown calls through any interface pointer; they count exactly as the
// object does, nothing is done on the host's side.
template <class I> uint32_t addRef(I* object) { return object->vtbl->addRef(object); }
template <class I> uint32_t release(I* object) { return object->vtbl->release(object); }
template <class I> tresult queryInterface(I* object, const Tuid& iid, void** out) {
    return object->vtbl->queryInterface(object, iid.bytes, out);
}

// Holds one reference to an interface and gives it back on destruction.
template <class I>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller already owns (a created object, a
    // successful query).
    static Ref adopt(I* object) { return Ref(object); }
    // Adds a reference of its own.
    static Ref retain(I* object) {
        if (object) addRef(object);
        return Ref(object);
    }

    Ref(const Ref& other) : object_(other.object_) {
        if (object_) addRef(object_);
    }
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() { reset(); }

    I* get() const { return object_; }
    I* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Gives the reference back now.
    void reset() {
        if (object_) release(std::exchange(object_, nullptr));
    }
    // Hands the reference to the caller, who must release it.
    I* detach() { return std::exchange(object_, nullptr); }
    // Out-pointer for a call that hands out a reference; drops the old one.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&object_);
    }

private:
    explicit Ref(I* object) : object_(object) {}
    I* object_ = nullptr;
};

// Asks `object` for interface To; an empty Ref when it does not answer.
// `result` receives the object's answer.
template <class To, class From>
Ref<To> query(From* object, tresult* result = nullptr) {
    Ref<To> answer;
    if (!object) {
        if (result) *result = kNoInterface;
        return answer;
    }
    const tresult code = queryInterface(object, InterfaceId<To>::value, answer.put());
    if (result) *result = code;
    if (code != kResultOk) answer.detach();  // the object wrote null or nothing we own
    return answer;
}

// The FUnknown view of any interface pointer: every table starts with the
// same three slots.
template <class I> FUnknown* asUnknown(I* object) { return reinterpret_cast<FUnknown*>(object); }

}  // namespace host
