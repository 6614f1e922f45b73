// Where the two processors' flush rules part. Flushing a result to zero, x86
// (FTZ) asks whether it is subnormal after rounding, aarch64 (FZ) whether it
// was before: a product whose exact value lies just below the smallest
// normal float, close enough to round up to it, is that float on x86-64 and
// zero on aarch64. Sums and differences never part them: every normal float
// is a multiple of the smallest subnormal, so an exact sum below the smallest
// normal is a subnormal itself, which both flush. The engine's products can
// (the README says where a host signal meets one); these tests pin the
// boundary on both processors, with the first product a host sample meets.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/engine.h"
#include "dsp/float_bits.h"
#include "dsp/resampler_coefficients.h"
#include "test_support.h"
#include "tests/support/float_register.h"

using testing_support::activeEngine;
using testing_support::bits;

namespace {

constexpr uint32_t smallestNormal = 0x00800000u;

#if defined(__aarch64__)
constexpr bool roundsUpToTheSmallestNormal = false;
#else
constexpr bool roundsUpToTheSmallestNormal = true;
#endif

// The product taken with flushing on; stored before the mode goes back.
float flushedProduct(uint32_t a, uint32_t b) {
    volatile float product;
    {
        const test_support::FloatModeScope flushing(test_support::floatControl() | test_support::flushBits);
        volatile float x = floatFromBits(a), y = floatFromBits(b);
        product = x * y;
    }
    return product;
}

// (1 - 2^-23)(1 + 2^-23) = 1 - 2^-46 times the smallest normal.
TEST(FlushRule, AProductJustBelowTheSmallestNormalIsItOnX86AndZeroOnAarch64) {
    EXPECT_EQ(bits(flushedProduct(0x3F7FFFFEu, 0x00800001u)), roundsUpToTheSmallestNormal ? smallestNormal : 0u);
    // One unit further down the exact product no longer rounds up: zero on both.
    EXPECT_EQ(bits(flushedProduct(0x3F7FFFFDu, 0x00800001u)), 0u);
    // At the smallest normal exactly, and above it, both keep the product.
    EXPECT_EQ(bits(flushedProduct(0x3F800000u, 0x00800000u)), smallestNormal);
    EXPECT_EQ(bits(flushedProduct(0x3F800000u, 0x00800001u)), 0x00800001u);
}

// The up-sampler scales a host sample x to (2 x) b0 first. For the sample
// 0x01AA3F85 (6.2539283e-38) that product lies 1.9e-8 relative below the
// smallest normal: x86-64 carries the smallest normal on into two output
// samples, aarch64 flushes it and stays silent. The samples beside it land
// on the same side on both.
TEST(FlushRule, TheHostSampleWhoseFirstProductRoundsUpToTheSmallestNormal) {
    const test_support::FloatModeScope flushing(test_support::floatControl() | test_support::flushBits);
    struct Case {
        uint32_t input;
        bool differs;           // true where the two processors part
        uint32_t secondOutput;  // on x86-64; 0 for silence
    };
    const Case cases[] = {
        {0x01AA3F84u, false, 0},            // product below the window: silence on both
        {0x01AA3F85u, true, 0x00B470BAu},   // in the window
        {0x01AA3F86u, false, 0x00B470BBu},  // product above the smallest normal: the same on both
    };
    for (const Case& c : cases) {
        for (const float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << std::hex << "input 0x" << c.input << (sign < 0 ? ", negated" : ""));
            Engine engine = activeEngine(1.0f, 0.0f);
            std::vector<float> input(64, 0.0f), output(64, 1.0f);
            input[0] = sign * floatFromBits(c.input);
            engineProcess(&engine, input.data(), output.data(), 64);
            const bool expectSilence = c.secondOutput == 0 || (c.differs && !roundsUpToTheSmallestNormal);
            size_t nonzero = 0;
            for (float y : output) nonzero += y != 0.0f;
            if (expectSilence) {
                EXPECT_EQ(nonzero, 0u);
            } else {
                EXPECT_EQ(nonzero, 2u);
                EXPECT_EQ(bits(output[1]), c.secondOutput | (sign < 0 ? 0x80000000u : 0u));
            }
        }
    }
}

}  // namespace
