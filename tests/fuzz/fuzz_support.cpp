/*
 * Holds the module under test for the whole process and turns fuzz bytes into parameter values,
 * rates, samples and ids. loadModule fills one shared record, which factory, processorClass and
 * controllerClass dereference directly, so it has to run before them; variant does not need it.
 * The pickers take their bytes from the caller's provider, so the order of calls decides what each
 * byte means. The range and clamp functions compute the expected results without asking the
 * module, and failed checks end in fail, which aborts.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "tests/support/bundle_path.h"
#include "tests/support/loaded_module.h"

namespace fuzz {
namespace {

struct Loaded {
    test_support::LoadedModule module;
    Tuid processor{}, controller{};
};

// Null until loadModule runs; a set pointer also marks the loading as done.
Loaded* loaded = nullptr;

Tuid classWithCategory(const host::PluginFactory& factory, const char* category) {
    if (const std::optional<Tuid> id = factory.classOfCategory(category)) return *id;
    // fail does not return, so no value is needed after it.
    fail(__FILE__, __LINE__, std::string("the factory has no class of category ") + category);
}

// The table must not be empty, or size() - 1 would wrap around. An entry listed twice is drawn
// twice as often.
template <class T> T pickFrom(FuzzedDataProvider& in, const std::vector<T>& table) {
    return table[in.ConsumeIntegralInRange<size_t>(0, table.size() - 1)];
}

// Any double, from its bits.
double anyDouble(FuzzedDataProvider& in) {
    const uint64_t bits = in.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

}  // namespace

void fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what.c_str());
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void loadModule() {
    if (loaded) return;
    // Never freed: the module stays loaded for the whole run, as the
    // coverage counters it registered do.
    loaded = new Loaded;
    std::string error;
    const std::string bundle = variant().bundle();
    loaded->module = test_support::loadModule(bundle, &error);
    if (!loaded->module) fail(__FILE__, __LINE__, "cannot load " + bundle + ": " + error);
    loaded->processor = classWithCategory(loaded->module.factory, "Audio Module Class");
    loaded->controller = classWithCategory(loaded->module.factory, "Component Controller Class");
}

const test_support::ModuleVariant& variant() { return test_support::variantUnderTest(); }
const host::PluginFactory& factory() { return loaded->module.factory; }
const Tuid& processorClass() { return loaded->processor; }
const Tuid& controllerClass() { return loaded->controller; }

// NaN fails both comparisons and so counts as out of range, here and for the bias.
bool gainInRange(double plain) { return plain >= 0.1 && plain <= 10.0; }
bool biasInRange(double plain) { return plain >= -2.5 && plain <= 2.5; }

float clampedGain(float stored) {
    const double value = stored;
    // Compares as double, then narrows: 0.05 gives 0.1f. That float widens to slightly more than
    // 0.1, so a clamped gain still passes gainInRange. NaN fails both tests and comes back as NaN,
    // so callers must exclude it first.
    return static_cast<float>(value < 0.1 ? 0.1 : value > 10.0 ? 10.0 : value);
}

float clampedBias(float stored) {
    const double value = stored;
    // Both limits are exact as floats, so infinities become exactly -2.5 or 2.5.
    return static_cast<float>(value < -2.5 ? -2.5 : value > 2.5 ? 2.5 : value);
}


double pickRate(FuzzedDataProvider& in) {
    static const std::vector<double> edges = {
        44100.0, 48000.0, 96000.0, 1.0, 858857.0, 858857.0625, 859192.875, 859192.9375, 1234567.8, 1.40209344e9,
        1.40209357e9, 1.91911078e9, 2e9,
        0.0, -0.0, -48000.0, nan, inf, -inf, 1e-300, 1e300,
        static_cast<double>(std::numeric_limits<float>::min()),
        static_cast<double>(std::numeric_limits<float>::denorm_min()),
        static_cast<double>(std::numeric_limits<float>::max()),
        static_cast<double>(std::numeric_limits<float>::max()) / 2.0};
    // Four equally likely sources: the table, a widened float, an ordinary range and raw bits.
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return pickFrom(in, edges);
    case 1: return static_cast<double>(pickFloat(in));
    case 2: return in.ConsumeFloatingPointInRange<double>(1.0, 2e6);
    default: return anyDouble(in);
    }
}

double pickNormalized(FuzzedDataProvider& in) {
    static const std::vector<double> edges = {0.0, 1.0, 0.5, 1.0 / 11.0, -0.5, 1.5, -0.0, nan, inf, -inf, 1e-300, 1e300};
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: return pickFrom(in, edges);
    case 1: return in.ConsumeProbability<double>();
    default: return anyDouble(in);
    }
}

float pickFloat(FuzzedDataProvider& in) {
    static const std::vector<float> edges = {
        0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(), 1e30f, -1e30f};
    if (in.ConsumeBool()) return pickFrom(in, edges);
    const uint32_t bits = in.ConsumeIntegral<uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float pickSample(FuzzedDataProvider& in) {
    // One draw in sixteen is wild. Once the input is spent this branch is taken and pickFloat
    // returns 0.0f, so the rest of a block is silence.
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) return pickFloat(in);
    // Maps -32768 to -4.0 and 32767 to just under 4.0, so ordinary samples also go well beyond
    // full scale.
    return static_cast<float>(in.ConsumeIntegral<int16_t>()) * (1.0f / 8192.0f);
}

ParamID pickParameterId(FuzzedDataProvider& in) {
    // The real ids are listed twice, giving them four of nine entries, so that many calls get past
    // the id lookup.
    static const std::vector<ParamID> ids = {gainId, biasId, gainId, biasId, 0u, 1u, gainId - 1, biasId + 1, 0xffffffffu};
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) return in.ConsumeIntegral<ParamID>();
    return pickFrom(in, ids);
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    // Copies the bits instead of converting the value, so 0.0f gives 0 and -0.0f gives 0x80000000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace fuzz
