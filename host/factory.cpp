/*
 * Probes which factory versions the module answers and searches its class list by category.
 */
#include "host/factory.h"

#include <cstring>

#include "host/text.h"

namespace host {

bool PluginFactory::hasFactory2() const { return answers(Steinberg_IPluginFactory2_iid); }
bool PluginFactory::hasFactory3() const { return answers(Steinberg_IPluginFactory3_iid); }

std::optional<Tuid> PluginFactory::classOfCategory(const char* category) const {
    for (int32_t i = 0; i < countClasses(); ++i) {
        PClassInfo info{};
        // A class whose info cannot be read is skipped like one of another category, so one
        // failure does not end the search.
        if (getClassInfo(i, &info) != kResultOk || fieldText(info.category) != category) continue;
        Tuid id;
        std::memcpy(id.bytes, info.cid, sizeof id.bytes);
        return id;
    }
    return std::nullopt;
}

}  // namespace host
