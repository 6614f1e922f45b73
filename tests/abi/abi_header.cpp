// The whole ABI header on its own: it must bring everything it uses.
#include "vst3/abi.h"
