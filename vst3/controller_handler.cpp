// The host's component handler: held with one reference, never called.

#include "vst3/controller.h"

// The field is cleared before the release, so a handler whose release calls
// back into the controller finds none held.
void controllerDropComponentHandler(Controller* controller) {
    IComponentHandler* held = controller->componentHandler;
    controller->componentHandler = nullptr;
    if (held) held->vtbl->release(held);
}

// The old handler is released before the new one is counted, and handing
// over the one already held changes no count.
tresult controllerSetComponentHandler(IEditController* self, IComponentHandler* handler) {
    Controller* controller = controllerFromEditController(self);
    if (handler == controller->componentHandler) return kResultOk;
    if (controller->componentHandler) controller->componentHandler->vtbl->release(controller->componentHandler);
    controller->componentHandler = handler;
    if (handler) handler->vtbl->addRef(handler);
    return kResultOk;
}
