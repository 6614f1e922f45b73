/*
 * Implements the function table of the host context a module receives. Each entry finds its
 * HostApplication through Self::of; queries and the two host methods are logged, whereas addRef
 * and release just move the count.
 */
#include "host/host_application.h"

namespace host {

const IHostApplicationVtbl HostApplication::table = {
    .queryInterface = HostApplication::queryInterface,
    .addRef = HostApplication::addRef,
    .release = HostApplication::release,
    .getName = HostApplication::getName,
    .createInstance = HostApplication::createInstance,
};

using Self = Face<IHostApplication, HostApplication>;

HostApplication::HostApplication() : face_{&table, this} {}

tresult HostApplication::queryInterface(IHostApplication* self, const unsigned char* iid, void** out) {
    HostApplication& h = Self::of(self);
    h.log_.add("queryInterface");
    // FUnknown and IHostApplication are both answered with the same pointer, self.
    return answerQuery(iid, out, self, h.refs_, {&Steinberg_FUnknown_iid, &Steinberg_Vst_IHostApplication_iid});
}

uint32_t HostApplication::addRef(IHostApplication* self) { return Self::of(self).refs_.add(); }
uint32_t HostApplication::release(IHostApplication* self) { return Self::of(self).refs_.drop(); }

tresult HostApplication::getName(IHostApplication* self, char16 name[128]) {
    // Logged before the argument check, so a call with a null name shows up too.
    Self::of(self).log_.add("getName");
    if (!name) return kInvalidArgument;
    size_t i = 0;
    for (; hostApplicationName[i] != 0; ++i) name[i] = hostApplicationName[i];
    // The name has 20 characters, so with this terminator 21 of the 128 units are written and the
    // rest stay untouched.
    name[i] = 0;
    return kResultOk;
}

tresult HostApplication::createInstance(IHostApplication* self, unsigned char*, unsigned char*, void** out) {
    Self::of(self).log_.add("createInstance");
    // Clears the result so that the module does not read a stale pointer after the refusal.
    if (out) *out = nullptr;
    return kNoInterface;
}

}  // namespace host
