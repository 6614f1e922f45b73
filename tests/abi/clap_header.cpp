// The CLAP interface header on its own: it must bring everything it uses.
#include "abi/clap.h"
