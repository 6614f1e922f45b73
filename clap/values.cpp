#include "clap/values.h"

#include "core/parameter_intake.h"

void clapExchangeLocked(ClapInstance* instance) {
    if (lockedFlag(&instance->stateLoaded)) {
        for (int32_t j = 0; j < kParameterCount; ++j) {
            instance->values[j] = instance->valuesShared[j];
            parameterToEngine(&instance->engine, j, instance->values[j]);
        }
        setLockedFlag(&instance->stateLoaded, false);
    } else {
        for (int32_t j = 0; j < kParameterCount; ++j) instance->valuesShared[j] = instance->values[j];
    }
    instance->valuesChanged = 0;
}

void clapTakeEvent(ClapInstance* instance, const clap_event_header* event) {
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE) return;
    if (event->size < sizeof(clap_event_param_value)) return;
    const clap_event_param_value* change = reinterpret_cast<const clap_event_param_value*>(event);
    // The cookie is never set, so the id alone names the parameter.
    const int32_t j = parameterDataPosition(change->param_id);
    if (j < 0) return;
    if (!parameterIntake(j, change->value, &instance->values[j])) return;
    parameterToEngine(&instance->engine, j, instance->values[j]);
    instance->valuesChanged = 1;
}
