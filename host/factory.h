#pragma once
// The module's plug-in factory. The IPluginFactory2 and IPluginFactory3
// slots exist only in factories that answer those interfaces: check
// hasFactory2() / hasFactory3() before calling them on a foreign module.

#include <optional>

#include "host/interface.h"

namespace host {

class PluginFactory : public Interface<IPluginFactory3> {
public:
    using Interface::Interface;

    tresult getFactoryInfo(PFactoryInfo* info) const { return table()->getFactoryInfo(get(), info); }
    int32_t countClasses() const { return table()->countClasses(get()); }
    tresult getClassInfo(int32_t index, PClassInfo* info) const { return table()->getClassInfo(get(), index, info); }
    tresult createInstance(const void* cid, const void* iid, void** object) const {
        return table()->createInstance(get(), static_cast<FIDString>(cid), static_cast<FIDString>(iid), object);
    }
    tresult getClassInfo2(int32_t index, PClassInfo2* info) const { return table()->getClassInfo2(get(), index, info); }
    tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) const {
        return table()->getClassInfoUnicode(get(), index, info);
    }
    tresult setHostContext(FUnknown* context) const { return table()->setHostContext(get(), context); }

    bool hasFactory2() const;
    bool hasFactory3() const;

    // The identifier of the first class whose category is `category` (for
    // instance "Audio Module Class"), or nothing.
    std::optional<Tuid> classOfCategory(const char* category) const;

    // Creates an object of class `cid` and asks for interface I at creation.
    template <class I>
    Ref<I> create(const Tuid& cid, tresult* result = nullptr) const {
        Ref<I> object;
        const tresult code = createInstance(cid.bytes, InterfaceId<I>::value.bytes, object.put());
        if (result) *result = code;
        if (code != kResultOk) object.detach();
        return object;
    }
};

}  // namespace host
