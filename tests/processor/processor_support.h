#pragma once
// What the processor tests share: the module under test, processors started
// the way the tests need them, state streams, blocks with automation, the
// engine as an oracle, and bit-exact comparison.
//
// Environment: EMBERDRIVE_BUNDLE overrides the bundle the build compiled in
// (the same suite runs against the Windows module under Wine and the macOS
// module through the Mach-O loader); EMBERDRIVE_COEFFICIENTS=macos|common
// picks the golden coefficient set (default common).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "host/factory.h"
#include "host/parameter_changes.h"
#include "host/process_data.h"
#include "host/processor.h"
#include "tests/support/state_bytes.h"
#include "tests/support/variants.h"

namespace processor {

inline constexpr ParamID gainId = 0x686af6ff;
inline constexpr ParamID biasId = 0x03b15d59;

golden::CoefficientSet coefficientSet();
std::string goldenDirectory();
// The golden cases, read once.
const std::vector<golden::Case>& goldenCases();

// The factory of the module under test, loaded once per test program.
const host::PluginFactory& factory();
Tuid processorClass();
Tuid controllerClass();

// A new processor, not initialized, of the module under test or of a row of
// the variant table. Fails the test when the factory refuses.
using test_support::ModuleVariant;
std::unique_ptr<host::Processor> createProcessor();
std::unique_ptr<host::Processor> createProcessor(const ModuleVariant& variant);

// Initialized, both buses active, set up at `sampleRate` and active, with
// Gain and Bias at the given normalized values and settled: they are sent at
// offset 0 of a 0-sample block, and a second activation snaps the glides.
std::unique_ptr<host::Processor> startSettled(double sampleRate, double gainNormalized = 1.0 / 11.0,
                                              double biasNormalized = 0.5);
std::unique_ptr<host::Processor> startSettled(const ModuleVariant& variant, double sampleRate,
                                              double gainNormalized = 1.0 / 11.0, double biasNormalized = 0.5);

// A block of 0 samples and no buses that carries `points`.
tresult flush(host::Processor& processor, const std::vector<host::ParameterPoint>& points);

// The sample rates the suites run at: the common ones, odd ones, and the
// highest whole-number rate set-up accepts (rate_edge_test.cpp); and a test
// name for each, its digits with '_' for the point.
inline constexpr double hostRates[] = {22050, 32000, 44100, 48000, 88200, 96000, 192000, 384000,
                                       1234.5678, 12345.678, 123456.78, 858857};
std::string rateName(const testing::TestParamInfo<double>& info);

// Normalized value of a plain one, for the tests' own readability.
double gainNormalized(double plain);
double biasNormalized(double plain);

// --- State ------------------------------------------------------------------

struct StateValues {
    float gain, bias;
    bool operator==(const StateValues&) const = default;
};
using test_support::stateBytes;
tresult loadState(host::Processor& processor, float gain, float bias);
// What getState writes, or nothing when it refuses or writes other than 8 bytes.
std::optional<StateValues> savedState(host::Processor& processor);
std::string describe(const std::optional<StateValues>& state);

// --- Signals and blocks -----------------------------------------------------

// Uniform noise in [-amplitude, amplitude) from a seeded generator.
std::vector<float> noise(size_t count, uint32_t seed, float amplitude = 1.0f);
// A random seed for property tests, printed so a failure can be replayed;
// EMBERDRIVE_SEED fixes it.
uint32_t testSeed();

// A parameter change that takes effect just before host sample `sample`.
struct Automation {
    uint32_t sample;
    ParamID id;
    double normalized;
};

// How a change reaches the processor at a block edge: as the point at offset
// 0 of the block that starts there, or as the last point inside the block
// that ends there (then it takes effect from the next block on).
enum class Placement { blockStart, endOfPreviousBlock };

// The block lengths of a signal cut into blocks of at most `blockSize` and
// also at every automation sample, so every change falls on an edge. For
// endOfPreviousBlock no block that ends on a change is shorter than 2
// samples, so there is an offset greater than 0 to put the point at.
std::vector<uint32_t> blockPlan(size_t length, uint32_t blockSize, const std::vector<Automation>& automation,
                                Placement placement);
// Random lengths from `minBlock` to `maxBlock`, cut again at every change
// as blockPlan does.
std::vector<uint32_t> randomBlockPlan(size_t length, uint32_t maxBlock, uint32_t seed,
                                      const std::vector<Automation>& automation = {},
                                      Placement placement = Placement::blockStart, uint32_t minBlock = 1);

// What render's output holds where the processor writes nothing: far from
// anything the effect can produce, and finite, so that no guard against bad
// values could hide it.
inline constexpr float unwritten = 1234.5f;

// Processes `input` in the given blocks, sending each change as `placement`
// says; samples the processor does not write come back as `unwritten`.
// With endOfPreviousBlock a decoy point (which must never be applied) goes
// in front of the real one where the block leaves room for it.
std::vector<float> render(host::Processor& processor, const std::vector<float>& input,
                          const std::vector<uint32_t>& blocks, const std::vector<Automation>& automation = {},
                          Placement placement = Placement::blockStart);
std::vector<float> render(host::Processor& processor, const std::vector<float>& input, uint32_t blockSize,
                          const std::vector<Automation>& automation = {},
                          Placement placement = Placement::blockStart);
// The same for a processor of several channels: one input signal per
// channel, all of one length, on one bus; one output signal per channel.
using Channels = std::vector<std::vector<float>>;
Channels renderChannels(host::Processor& processor, const Channels& inputs, const std::vector<uint32_t>& blocks,
                        const std::vector<Automation>& automation = {}, Placement placement = Placement::blockStart);

// The engine run directly on the same signal and changes: the oracle that
// the processor must match bit for bit.
std::vector<float> engineReference(double sampleRate, double gainNormalized, double biasNormalized,
                                   const std::vector<float>& input, const std::vector<Automation>& automation = {});

std::vector<Automation> automationOf(const golden::Case& c);

// --- Checks -----------------------------------------------------------------

// Equal bit for bit; otherwise names the first differing sample.
testing::AssertionResult bitsEqual(const std::vector<float>& expected, const std::vector<float>& actual);
// Every sample is zero or a normal number; otherwise names the first other.
testing::AssertionResult allNormalOrZero(const std::vector<float>& samples);
testing::AssertionResult allZero(const std::vector<float>& samples);

}  // namespace processor
