#pragma once
// Names of VST3 result codes, for messages.

#include <string>

#include "abi/abi_base.h"

namespace host {

// "kResultOk", "kNoInterface", ... or the number for a code without a name.
std::string resultName(tresult result);

}  // namespace host
