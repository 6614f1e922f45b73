// The engine's bits assume every product is rounded before it is added.

#include <gtest/gtest.h>

float multiplyThenAdd(float a, float b, float c);

namespace {

TEST(Contraction, BuildRoundsTheProductBeforeTheSum) {
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "no FMA on this processor";
#endif  // every aarch64 processor has fused multiply-adds
    // (1 + 2^-23)^2 = 1 + 2^-22 + 2^-46: rounded, the sum is 0; fused, 2^-46.
    volatile float a = 1.0f + 0x1p-23f, c = -(1.0f + 0x1p-22f);
    EXPECT_EQ(multiplyThenAdd(a, a, c), 0.0f);
}

}  // namespace
