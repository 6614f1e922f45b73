/*
 * Maps the result codes listed in the switch to their constant names and prints any other value as
 * a decimal number.
 */
#include "host/result.h"

namespace host {

std::string resultName(tresult result) {
    switch (result) {
    case kResultOk: return "kResultOk";
    case kResultFalse: return "kResultFalse";
    case kInvalidArgument: return "kInvalidArgument";
    case kNotImplemented: return "kNotImplemented";
    case kOutOfMemory: return "kOutOfMemory";
    case kNoInterface: return "kNoInterface";
    }
    return std::to_string(result);
}

}  // namespace host
