// Random input for both text conversions, as a hostile host would send it:
// any double, any ID, any UTF-16 text. Nothing may be written outside the
// host's memory, every written text must end inside its field, refusals
// must write nothing, and nothing may crash or hang. The seed changes each
// run; EMBERDRIVE_SEED replays one.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "tests/controller/controller_test.h"
#include "tests/controller/guarded_memory.h"
#include "tests/support/seed.h"

namespace controller_test {
namespace {

constexpr char16 kPattern = 0xA5A5;
constexpr size_t kField = 128;

class Fuzz : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        seed_ = test_support::propertySeed();
        std::cout << "fuzz seed " << seed_ << " (EMBERDRIVE_SEED=" << seed_ << " replays it)\n";
        RecordProperty("seed", std::to_string(seed_));
        random_.seed(seed_);
    }

    ParamID anyId() {
        switch (random_() % 4) {
            case 0: return kParamGainId;
            case 1: return kParamBiasId;
            case 2: return kUnknownIds[random_() % std::size(kUnknownIds)];
            default: return static_cast<ParamID>(random_());
        }
    }

    double anyDouble() {
        switch (random_() % 9) {
            case 0: return std::uniform_real_distribution<double>(-0.5, 1.5)(random_);
            case 1: return std::uniform_real_distribution<double>(-1e6, 1e6)(random_);
            case 2: return (random_() & 1 ? 1.0 : -1.0) * std::pow(10.0, std::uniform_real_distribution<double>(100, 308)(random_));
            case 3: return random_() & 1 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
            case 4: {  // a NaN with a random payload and sign
                const uint64_t bits = 0x7FF0000000000000u | (random_() & 0x800FFFFFFFFFFFFFu) | 1u;
                double value;
                std::memcpy(&value, &bits, sizeof value);
                return value;
            }
            case 5: {  // a subnormal of either sign
                const uint64_t bits = (random_() & 0x800FFFFFFFFFFFFFu) | 1u;
                double value;
                std::memcpy(&value, &bits, sizeof value);
                return value;
            }
            case 6: return (random_() & 1 ? 1.0 : -1.0) * std::pow(10.0, std::uniform_real_distribution<double>(20, 130)(random_));
            default: {  // any bit pattern
                const uint64_t bits = random_();
                double value;
                std::memcpy(&value, &bits, sizeof value);
                return value;
            }
        }
    }

    std::u16string anyText() {
        static const char16 alphabet[] = u"0123456789-.+e, abc";
        const size_t length = random_() % 4 == 0 ? random_() % 400 : random_() % 16;
        std::u16string text;
        for (size_t i = 0; i < length; ++i) {
            char16 unit = (random_() % 3 == 0) ? static_cast<char16>(1 + random_() % 0xFFFF)
                                               : alphabet[random_() % (std::size(alphabet) - 1)];
            text.push_back(unit);
        }
        return text;
    }

    uint64_t seed_ = 0;
    std::mt19937_64 random_;
};

TEST_F(Fuzz, FormattingStaysInsideTheField) {
    // A field whose last unit is the last before an inaccessible page; the
    // sentinels cover what the page cannot, the units after the terminator.
    GuardedMemory memory(kField * sizeof(char16));
    char16* field = memory.as<char16>();
    for (int i = 0; i < 20000; ++i) {
        const ParamID id = anyId();
        const double normalized = anyDouble();
        std::fill(field, field + kField, kPattern);
        const tresult result = controller_.getParamStringByValue(id, normalized, field);
        const bool known = id == kParamGainId || id == kParamBiasId;
        ASSERT_EQ(result, known ? kResultOk : kResultFalse) << "seed " << seed_ << " id " << id;
        if (!known) {
            ASSERT_TRUE(std::all_of(field, field + kField, [](char16 u) { return u == kPattern; }))
                << "seed " << seed_ << ": a refused ID wrote into the field";
            continue;
        }
        char16* end = std::find(field, field + kField, char16{0});
        ASSERT_NE(end, field + kField) << "seed " << seed_ << ": no terminator for " << normalized;
        ASSERT_GT(end, field) << "seed " << seed_ << ": empty text for " << normalized;
        ASSERT_TRUE(std::all_of(end + 1, field + kField, [](char16 u) { return u == kPattern; }))
            << "seed " << seed_ << ": units after the terminator changed for " << normalized;
        ASSERT_TRUE(std::all_of(field, end, [](char16 u) { return u < 0x80; }))
            << "seed " << seed_ << ": a unit outside ASCII for " << normalized;
    }
}

TEST_F(Fuzz, ReadingStopsAtTheTerminator) {
    for (int i = 0; i < 20000; ++i) {
        const ParamID id = anyId();
        const std::u16string text = anyText();
        // The terminator is the last unit before an inaccessible page.
        GuardedMemory memory((text.size() + 1) * sizeof(char16));
        char16* units = memory.as<char16>();
        std::copy(text.begin(), text.end(), units);
        units[text.size()] = 0;

        double normalized = 12345.0;
        const tresult result = controller_.getParamValueByString(id, units, &normalized);
        const bool known = id == kParamGainId || id == kParamBiasId;
        ASSERT_EQ(result, known ? kResultOk : kResultFalse) << "seed " << seed_ << " id " << id;
        if (!known) {
            ASSERT_EQ(normalized, 12345.0) << "seed " << seed_ << ": a refused ID wrote a value";
            continue;
        }
        // Digits alone give a finite number or +infinity, never a NaN.
        ASSERT_FALSE(std::isnan(normalized)) << "seed " << seed_ << ": NaN read from text " << i;
        ASSERT_TRUE(std::equal(text.begin(), text.end(), units)) << "seed " << seed_ << ": the text was changed";
    }
}

// Whatever the controller shows, it reads back without a NaN.
TEST_F(Fuzz, ShownTextsReadBack) {
    char16 field[kField];
    for (int i = 0; i < 20000; ++i) {
        const ParamID id = random_() & 1 ? kParamGainId : kParamBiasId;
        const double normalized = anyDouble();
        ASSERT_EQ(controller_.getParamStringByValue(id, normalized, field), kResultOk);
        double readBack = 12345.0;
        ASSERT_EQ(controller_.getParamValueByString(id, field, &readBack), kResultOk);
        ASSERT_FALSE(std::isnan(readBack)) << "seed " << seed_ << ": " << normalized;
    }
}

}  // namespace
}  // namespace controller_test
