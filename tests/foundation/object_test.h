#pragma once
// The module's two kinds of objects and the interfaces each answers, in
// the order of their table fields.

#include <cstdint>
#include <string>
#include <vector>

#include "host/ref.h"
#include "tests/foundation/factory_test.h"
#include "tests/foundation/identifiers.h"

namespace foundation {

struct ObjectKind {
    const char* name;
    int32_t classIndex;
    std::vector<NamedId> interfaces;  // table field order: index k lies k pointer widths in
};

inline const ObjectKind& processorKind() {
    static const ObjectKind kind{"Processor", 0,
                                 {named("IComponent", Steinberg_Vst_IComponent_iid),
                                  named("IAudioProcessor", Steinberg_Vst_IAudioProcessor_iid),
                                  named("IProcessContextRequirements", Steinberg_Vst_IProcessContextRequirements_iid)}};
    return kind;
}

inline const ObjectKind& controllerKind() {
    static const ObjectKind kind{"Controller", 1,
                                 {named("IEditController", Steinberg_Vst_IEditController_iid),
                                  named("IMidiMapping", Steinberg_Vst_IMidiMapping_iid)}};
    return kind;
}

inline const ObjectKind* objectKinds[] = {&processorKind(), &controllerKind()};

inline void PrintTo(const ObjectKind* kind, std::ostream* out) { *out << kind->name; }

// A fresh object of one kind, held by its main interface with the creator's
// one reference; the test gives that reference back itself.
class ObjectTest : public FactoryTest {
protected:
    FUnknown* create(const ObjectKind& kind) {
        void* object = nullptr;
        const Tuid cid = classId(kind.classIndex);
        EXPECT_EQ(factory_.createInstance(cid.bytes, kind.interfaces[0].id.bytes, &object), kResultOk);
        return static_cast<FUnknown*>(object);
    }

    // Interface k of the object whose main interface is `main`, found by its
    // place in the record (no reference is counted).
    static FUnknown* interfaceAt(FUnknown* main, size_t k) {
        return reinterpret_cast<FUnknown*>(reinterpret_cast<char*>(main) + k * sizeof(void*));
    }

    // The count as addRef reports it, with the probe's reference given back.
    static uint32_t countOf(FUnknown* object) {
        const uint32_t raised = host::addRef(object);
        host::release(object);
        return raised - 1;
    }
};

}  // namespace foundation
