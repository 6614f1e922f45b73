#pragma once
// A hostile test signal for the engine's property tests.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace testing_support {

// A sample of a hostile signal: mostly noise of a random level, with exact
// zeros of both signs, silences, constants, huge values and NaN or infinity.
class Signal {
public:
    explicit Signal(uint64_t seed) : random_(seed) {}

    float next() {
        if (left_ == 0) startStretch();
        --left_;
        switch (kind_) {
            case 0: return level_ * uniform(random_);
            case 1: return 0.0f;
            case 2: return -0.0f;
            case 3: return level_;
            case 4: return std::ldexp(uniform(random_), 100);
            default: return bad_[random_() % 3];
        }
    }

private:
    void startStretch() {
        const uint32_t roll = random_() % 100;
        kind_ = roll < 70 ? 0 : roll < 78 ? 1 : roll < 84 ? 2 : roll < 92 ? 3 : roll < 96 ? 4 : 5;
        left_ = kind_ == 5 ? 1 + random_() % 3 : 1 + random_() % 200;
        level_ = std::ldexp(uniform(random_), static_cast<int>(random_() % 8) - 4);
    }

    std::mt19937_64 random_;
    std::uniform_real_distribution<float> uniform{-1.0f, 1.0f};
    const float bad_[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    int kind_ = 0;
    uint32_t left_ = 0;
    float level_ = 1.0f;
};

}  // namespace testing_support
