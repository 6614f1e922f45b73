#include "clap/values.h"

#include "core/parameter_intake.h"
#include "module/platform.h"

void clapTakeLoadedState(ClapInstance* instance) {
    if (!lockedFlag(&instance->stateLoaded)) return;
    for (int32_t j = 0; j < kParameterCount; ++j) {
        instance->values[j] = instance->valuesLoaded[j];
        parameterToEngine(&instance->engine, j, instance->values[j]);
    }
    clapPublishValues(instance);
    setLockedFlag(&instance->stateLoaded, false);
}

// Reads the published copy until it was not being written before or during
// the read; the owner's write is a few stores, so a retry is rare and short.
static void readPublished(const ClapInstance* instance, float (&current)[kParameterCount]) {
    for (;;) {
        const uint32_t before = __atomic_load_n(&instance->publishedSequence, __ATOMIC_ACQUIRE);
        for (int32_t j = 0; j < kParameterCount; ++j)
            __atomic_load(&instance->valuesPublished[j], &current[j], __ATOMIC_RELAXED);
        __atomic_thread_fence(__ATOMIC_ACQUIRE);
        const uint32_t after = __atomic_load_n(&instance->publishedSequence, __ATOMIC_RELAXED);
        if (before == after && !(before & 1)) return;
        platformYield();
    }
}

void clapCurrentValues(ClapInstance* instance, float (&current)[kParameterCount]) {
    spinLockTake(&instance->lock);
    if (lockedFlag(&instance->stateLoaded)) {
        for (int32_t j = 0; j < kParameterCount; ++j) current[j] = instance->valuesLoaded[j];
    } else {
        readPublished(instance, current);
    }
    spinLockRelease(&instance->lock);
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
