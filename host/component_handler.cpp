/*
 * Implements the function table through which a controller reports parameter edits to the host.
 * The module calls a static function with the interface pointer, Self::of turns that into the C++
 * object, and the call is added to its log as text. Edits are acknowledged with kResultOk but not
 * applied anywhere, so the log is their whole effect.
 */
#include "host/component_handler.h"

#include <cstdio>

namespace host {

// The module calls by position in this table, and C++ wants designated initializers in the order
// the struct declares its members.
const IComponentHandlerVtbl ComponentHandler::table = {
    .queryInterface = ComponentHandler::queryInterface,
    .addRef = ComponentHandler::addRef,
    .release = ComponentHandler::release,
    .beginEdit = ComponentHandler::beginEdit,
    .performEdit = ComponentHandler::performEdit,
    .endEdit = ComponentHandler::endEdit,
    .restartComponent = ComponentHandler::restartComponent,
};

using Self = Face<IComponentHandler, ComponentHandler>;

// Binds the face to this very object, whose address must then stay the same.
ComponentHandler::ComponentHandler() : face_{&table, this} {}

static std::string call(const char* name, ParamID id) {
    char text[64];
    // Eight padded hex digits keep entries uniform: id 0x1f is logged as "beginEdit(0x0000001f)".
    std::snprintf(text, sizeof text, "%s(0x%08x)", name, static_cast<unsigned>(id));
    return text;
}

tresult ComponentHandler::queryInterface(IComponentHandler* self, const unsigned char* iid, void** out) {
    ComponentHandler& h = Self::of(self);
    h.log_.add("queryInterface");
    return answerQuery(iid, out, self, h.refs_, {&Steinberg_FUnknown_iid, &Steinberg_Vst_IComponentHandler_iid});
}

uint32_t ComponentHandler::addRef(IComponentHandler* self) { return Self::of(self).refs_.add(); }
uint32_t ComponentHandler::release(IComponentHandler* self) { return Self::of(self).refs_.drop(); }

tresult ComponentHandler::beginEdit(IComponentHandler* self, ParamID id) {
    Self::of(self).log_.add(call("beginEdit", id));
    return kResultOk;
}

tresult ComponentHandler::performEdit(IComponentHandler* self, ParamID id, ParamValue value) {
    char text[80];
    // Seventeen significant digits identify a double exactly, so 0.5 prints as 0.5 but 0.1 as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "performEdit(0x%08x,%.17g)", static_cast<unsigned>(id), value);
    Self::of(self).log_.add(text);
    return kResultOk;
}

tresult ComponentHandler::endEdit(IComponentHandler* self, ParamID id) {
    Self::of(self).log_.add(call("endEdit", id));
    return kResultOk;
}

tresult ComponentHandler::restartComponent(IComponentHandler* self, int32_t flags) {
    Self::of(self).log_.add("restartComponent(" + std::to_string(flags) + ")");
    return kResultOk;
}

}  // namespace host
