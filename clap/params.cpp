// The params extension: the parameter table as CLAP describes it, values,
// value texts, and events outside process.

#include "clap/instance.h"
#include "clap/text.h"
#include "clap/values.h"
#include "core/rounded_text.h"
#include "core/spin_lock.h"

// Gain and Bias. [main thread, initialized]
static uint32_t paramsCount(const clap_plugin*) { return kParameterCount; }

// Names come from the VST3 table's titles; ranges and defaults from the
// plain data; the index order is the VST3 controller's. [main thread, initialized]
static bool paramsGetInfo(const clap_plugin* plugin, uint32_t index, clap_param_info* info) {
    if (!clapInstance(plugin) || !info || index >= static_cast<uint32_t>(kParameterCount)) return false;
    const ParameterInfo& table = parameterInfo[index];
    const ParameterData& data = parameterInData[parameterInfoToDataIndex[index]];
    clap_param_info filled{};
    filled.id = table.id;
    filled.flags = CLAP_PARAM_IS_AUTOMATABLE;
    filled.cookie = nullptr;
    if (!asciiFromUtf16(table.title, filled.name, CLAP_NAME_SIZE)) return false;
    filled.module[0] = 0;
    filled.min_value = data.min;
    filled.max_value = data.max;
    filled.default_value = data.defaultValue;
    *info = filled;
    return true;
}

// Every event process or flush took, from the edge after it on, and a
// loaded state at once. [main thread, initialized]
static bool paramsGetValue(const clap_plugin* plugin, clap_id id, double* value) {
    ClapInstance* instance = clapInstance(plugin);
    const int32_t j = parameterDataPosition(id);
    if (!instance || j < 0 || !value) return false;
    float current[kParameterCount];
    clapCurrentValues(instance, current);
    *value = static_cast<double>(current[j]);
    return true;
}

// The value rounded to hundredths (core/rounded_text.h), neither adjusted
// nor clamped: a text that text_to_value reads back to a value with the same
// text. False, with nothing written, for an unknown id, a null buffer or one
// too small for the text. [main thread, initialized]
static bool paramsValueToText(const clap_plugin* plugin, clap_id id, double value, char* buffer, uint32_t capacity) {
    if (!clapInstance(plugin) || parameterDataPosition(id) < 0) return false;
    return roundedValueText(value, buffer, capacity);
}

// As far as the text is a number, never refused for what follows, and
// clamped to the range; a text that does not start with a number is
// refused, so a typo leaves the value alone. [main thread, initialized]
static bool paramsTextToValue(const clap_plugin* plugin, clap_id id, const char* text, double* value) {
    const int32_t j = parameterDataPosition(id);
    if (!clapInstance(plugin) || j < 0) return false;
    return roundedValueFromText(j, text, value);
}

// While active this is the audio thread between blocks: the events are
// taken as at a block edge. While inactive it is the main thread, which
// owns the values then and publishes them at once.
// [audio thread when active, main thread when inactive]
static void paramsFlush(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events*) {
    ClapInstance* instance = clapInstance(plugin);
    if (!instance || !instance->initialized) return;
    const bool active = lockedFlag(&instance->active);
    if (active) {
        clapExchangeAtEdge(instance);
    } else {
        spinLockTake(&instance->lock);
        clapTakeLoadedState(instance);
    }
    const uint32_t count = in && in->size && in->get ? in->size(in) : 0;
    for (uint32_t i = 0; i < count; ++i) clapTakeEvent(instance, in->get(in, i));
    if (active) {
        clapExchangeAtEdge(instance);
    } else {
        if (instance->valuesChanged) clapPublishValues(instance);
        spinLockRelease(&instance->lock);
    }
}

const clap_plugin_params clapParams = {paramsCount,       paramsGetInfo,     paramsGetValue,
                                       paramsValueToText, paramsTextToValue, paramsFlush};
