// The platform base of the ABI on its own: it must need nothing else.
#include "abi/abi_base.h"
