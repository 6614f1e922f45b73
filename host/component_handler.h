/*
 * Declares a handler whose C-style table entries are private static functions, while the owner
 * sees just the interface pointer, the log and the count.
 */
#pragma once
// The host's IComponentHandler: counts references and records the edits a
// controller reports.

#include "host/host_object.h"

namespace host {

class ComponentHandler {
public:
    ComponentHandler();
    ComponentHandler(const ComponentHandler&) = delete;
    ComponentHandler& operator=(const ComponentHandler&) = delete;

    // Lends the pointer without adding a reference, so this object has to outlive the module's use
    // of it.
    IComponentHandler* handler() { return face_.pointer(); }

    // "beginEdit(0x686af6ff)", "performEdit(0x686af6ff,0.5)", "endEdit(...)",
    // "restartComponent(flags)", "queryInterface".
    const CallLog& log() const { return log_; }
    // Starts at 1 for the owner; a higher value means references have been taken and not yet given
    // back.
    int64_t refCount() const { return refs_.value(); }

private:
    static tresult queryInterface(IComponentHandler* self, const unsigned char* iid, void** out);
    static uint32_t addRef(IComponentHandler* self);
    static uint32_t release(IComponentHandler* self);
    static tresult beginEdit(IComponentHandler* self, ParamID id);
    static tresult performEdit(IComponentHandler* self, ParamID id, ParamValue value);
    static tresult endEdit(IComponentHandler* self, ParamID id);
    static tresult restartComponent(IComponentHandler* self, int32_t flags);
    static const IComponentHandlerVtbl table;

    // Holds the table pointer as its first member, which is what lets its address serve as the
    // interface pointer.
    Face<IComponentHandler, ComponentHandler> face_;
    RefCount refs_;
    CallLog log_;
};

}  // namespace host
