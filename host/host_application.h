#pragma once
// The host context handed to initialize: an IHostApplication named
// "emberdrive test host" that creates no host objects.

#include "host/host_object.h"

namespace host {

inline constexpr char16 hostApplicationName[] = u"emberdrive test host";

class HostApplication {
public:
    HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

    IHostApplication* application() { return face_.pointer(); }
    // The same object as the FUnknown that initialize takes.
    FUnknown* context() { return reinterpret_cast<FUnknown*>(face_.pointer()); }

    // "queryInterface", "getName", "createInstance".
    const CallLog& log() const { return log_; }
    int64_t refCount() const { return refs_.value(); }

private:
    static tresult queryInterface(IHostApplication* self, const unsigned char* iid, void** out);
    static uint32_t addRef(IHostApplication* self);
    static uint32_t release(IHostApplication* self);
    static tresult getName(IHostApplication* self, char16 name[128]);
    static tresult createInstance(IHostApplication* self, unsigned char cid[16], unsigned char iid[16], void** out);
    static const IHostApplicationVtbl table;

    Face<IHostApplication, HostApplication> face_;
    RefCount refs_;
    CallLog log_;
};

}  // namespace host
