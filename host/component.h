/*
 * Forwards calls to the IComponent function table, passing the held interface pointer as the first
 * argument and handing the module's result back unchanged. Nothing is checked or cached on the
 * way, and table() goes through the held reference, so a wrapper must hold an object before a
 * method is called.
 */
#pragma once
// IComponent: the processor's main interface.

#include "host/interface.h"

namespace host {

class Component : public Interface<IComponent> {
public:
    using Interface::Interface;

    // initialize and terminate are paired by the caller: this class has no destructor that would
    // call terminate.
    tresult initialize(FUnknown* context) const { return table()->initialize(get(), context); }
    tresult terminate() const { return table()->terminate(get()); }
    // An array parameter is only a pointer in C++, so the compiler does not check that cid has
    // room for 16 bytes.
    tresult getControllerClassId(unsigned char cid[16]) const { return table()->getControllerClassId(get(), cid); }
    tresult setIoMode(int32_t mode) const { return table()->setIoMode(get(), mode); }
    int32_t getBusCount(int32_t type, int32_t direction) const { return table()->getBusCount(get(), type, direction); }
    tresult getBusInfo(int32_t type, int32_t direction, int32_t index, BusInfo* bus) const {
        return table()->getBusInfo(get(), type, direction, index, bus);
    }
    tresult getRoutingInfo(RoutingInfo* in, RoutingInfo* out) const { return table()->getRoutingInfo(get(), in, out); }
    tresult activateBus(int32_t type, int32_t direction, int32_t index, TBool state) const {
        return table()->activateBus(get(), type, direction, index, state);
    }
    tresult setActive(TBool state) const { return table()->setActive(get(), state); }
    tresult setState(IBStream* state) const { return table()->setState(get(), state); }
    tresult getState(IBStream* state) const { return table()->getState(get(), state); }
};

}  // namespace host
