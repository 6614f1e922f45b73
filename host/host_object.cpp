/*
 * Provides the log queries and the shared queryInterface answer used by the host's own objects.
 */
#include "host/host_object.h"

namespace host {

std::string CallLog::text() const {
    std::string out;
    for (const std::string& call : calls_) {
        if (!out.empty()) out += ' ';
        out += call;
    }
    return out;
}

size_t CallLog::count(const std::string& prefix) const {
    // An empty prefix counts every call, and a prefix longer than a call never matches it.
    size_t n = 0;
    for (const std::string& call : calls_)
        if (call.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

tresult answerQuery(const unsigned char* iid, void** out, void* self, RefCount& refs,
                    std::initializer_list<const Tuid*> identifiers) {
    if (!iid || !out) return kInvalidArgument;
    for (const Tuid* id : identifiers) {
        if (tuidEqual(iid, *id)) {
            // The reference is counted before the pointer is handed out, so the module owns one
            // and must release it.
            refs.add();
            *out = self;
            return kResultOk;
        }
    }
    *out = nullptr;
    return kNoInterface;
}

}  // namespace host
