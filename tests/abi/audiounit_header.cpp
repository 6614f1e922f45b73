// The Audio Unit interface header on its own: it must bring everything it uses.
#include "abi/audiounit.h"
