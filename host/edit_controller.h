/*
 * Forwards calls to the IEditController function table with the held pointer as first argument and
 * returns the results as they are. The wrapper must hold an object, because table() reads through
 * it without a check.
 */
#pragma once
// IEditController: the parameters as the host's editor sees them.

#include "host/interface.h"

namespace host {

class EditController : public Interface<IEditController> {
public:
    using Interface::Interface;

    tresult initialize(FUnknown* context) const { return table()->initialize(get(), context); }
    tresult terminate() const { return table()->terminate(get()); }
    // Takes the processor's state, as Component::getState writes it; setState and getState below
    // deal with the controller's own.
    tresult setComponentState(IBStream* state) const { return table()->setComponentState(get(), state); }
    tresult setState(IBStream* state) const { return table()->setState(get(), state); }
    tresult getState(IBStream* state) const { return table()->getState(get(), state); }
    int32_t getParameterCount() const { return table()->getParameterCount(get()); }
    tresult getParameterInfo(int32_t index, ParameterInfo* info) const {
        return table()->getParameterInfo(get(), index, info);
    }
    // The caller provides room for 128 char16 units; the array size in the parameter is not
    // enforced by the compiler.
    tresult getParamStringByValue(ParamID id, ParamValue normalized, char16 text[128]) const {
        return table()->getParamStringByValue(get(), id, normalized, text);
    }
    tresult getParamValueByString(ParamID id, char16* text, ParamValue* normalized) const {
        return table()->getParamValueByString(get(), id, text, normalized);
    }
    ParamValue normalizedParamToPlain(ParamID id, ParamValue normalized) const {
        return table()->normalizedParamToPlain(get(), id, normalized);
    }
    ParamValue plainParamToNormalized(ParamID id, ParamValue plain) const {
        return table()->plainParamToNormalized(get(), id, plain);
    }
    ParamValue getParamNormalized(ParamID id) const { return table()->getParamNormalized(get(), id); }
    tresult setParamNormalized(ParamID id, ParamValue value) const { return table()->setParamNormalized(get(), id, value); }
    // The controller may keep this pointer, so the handler has to live until it is replaced or the
    // controller is gone.
    tresult setComponentHandler(IComponentHandler* handler) const { return table()->setComponentHandler(get(), handler); }
    // The view comes as a bare pointer, not a Ref: by VST3 convention it carries one reference
    // that the caller must release.
    IPlugView* createView(FIDString name) const { return table()->createView(get(), name); }
};

}  // namespace host
