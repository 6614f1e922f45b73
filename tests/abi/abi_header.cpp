// The whole ABI header on its own: it must bring everything it uses.
#include "abi/abi.h"
