#pragma once
// What the libFuzzer targets share: the module under test, loaded once per
// process, its two classes, checks that stop the run with a message, and
// pickers that turn fuzz bytes into the values hostile hosts pass.
//
// Environment: EMBERDRIVE_VARIANT picks the mono or the stereo module
// (tests/support/variants.h); EMBERDRIVE_BUNDLE and EMBERDRIVE_STEREO_BUNDLE
// override the bundles the build compiled in.

#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "host/factory.h"
#include "host/result.h"
#include "abi/abi.h"
#include "tests/support/state_bytes.h"
#include "tests/support/variants.h"

namespace fuzz {

// Prints where and what, then aborts: libFuzzer keeps the input as a finding.
[[noreturn]] void fail(const char* file, int line, const std::string& what);

#define FUZZ_CHECK(condition, what)                                                           \
    do {                                                                                      \
        if (!(condition)) ::fuzz::fail(__FILE__, __LINE__, std::string(#condition) + ": " + (what)); \
    } while (0)

// Loads the module and enters it; call from LLVMFuzzerInitialize so its
// coverage counters exist before the first input runs.
void loadModule();
// The module's row of the variant table: its channels and arrangement.
const test_support::ModuleVariant& variant();
const host::PluginFactory& factory();
const Tuid& processorClass();
const Tuid& controllerClass();

inline constexpr ParamID gainId = 0x686af6ff;
inline constexpr ParamID biasId = 0x03b15d59;

// The parameters' ranges, to check what the objects report.
bool gainInRange(double plain);
bool biasInRange(double plain);
// What loading a stored float gives: the value clamped to the range.
float clampedGain(float stored);
float clampedBias(float stored);

using host::resultName;

// --- Values a hostile host passes --------------------------------------------

// Mostly rates seen at the edges of what the processor accepts, otherwise any
// double.
double pickRate(FuzzedDataProvider& in);
// Normalized values: the ends, beyond them, NaN, infinities, any double.
double pickNormalized(FuzzedDataProvider& in);
// Audio: mostly ordinary samples, sometimes NaN, infinities, huge or
// subnormal values.
float pickSample(FuzzedDataProvider& in);
// Gain, Bias, their neighbours and any other ID.
ParamID pickParameterId(FuzzedDataProvider& in);
// Any 32-bit float from its bits, or one at the edges: zeros, infinities,
// NaN, the largest, the smallest normal and subnormal.
float pickFloat(FuzzedDataProvider& in);

using test_support::stateBytes;
using test_support::stateFloats;
uint32_t bitsOf(float value);
uint64_t bitsOf(double value);

}  // namespace fuzz
