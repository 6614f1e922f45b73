#include "host/factory.h"

namespace host {

bool PluginFactory::hasFactory2() const { return answers(Steinberg_IPluginFactory2_iid); }
bool PluginFactory::hasFactory3() const { return answers(Steinberg_IPluginFactory3_iid); }

}  // namespace host
