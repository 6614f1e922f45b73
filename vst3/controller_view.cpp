// No editor of its own: the host draws its generic view of the parameters.

#include "vst3/controller.h"

IPlugView* controllerCreateView(IEditController*, FIDString) { return nullptr; }
