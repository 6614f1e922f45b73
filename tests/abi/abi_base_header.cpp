// The platform base of the ABI on its own: it must need nothing else.
#include "vst3/abi_base.h"
