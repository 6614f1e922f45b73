#include "core/rounded_text.h"

#include "params/parameters.h"

namespace {

// A non-negative integer of up to 34 * 32 bits, least significant limb
// first: enough for the largest finite double times 100 (below 2^1031).
struct Natural {
    static constexpr int kLimbs = 34;
    uint32_t limb[kLimbs];

    explicit Natural(uint64_t value) {
        for (uint32_t& l : limb) l = 0;
        limb[0] = static_cast<uint32_t>(value);
        limb[1] = static_cast<uint32_t>(value >> 32);
    }
    void shiftLeft(int bits) {
        for (; bits > 0; --bits) {
            uint32_t carry = 0;
            for (uint32_t& l : limb) {
                const uint32_t next = l >> 31;
                l = l << 1 | carry;
                carry = next;
            }
        }
    }
    bool isZero() const {
        for (uint32_t l : limb)
            if (l) return false;
        return true;
    }
    // Divides by 10 and answers the remainder.
    int divideByTen() {
        uint64_t remainder = 0;
        for (int i = kLimbs - 1; i >= 0; --i) {
            const uint64_t part = remainder << 32 | limb[i];
            limb[i] = static_cast<uint32_t>(part / 10);
            remainder = part % 10;
        }
        return static_cast<int>(remainder);
    }
};

// The largest text: a sign, 309 digits, the point and its two digits.
constexpr int kDigitsMax = 312;

// |plain| * 100 rounded to the nearest integer, halves away from zero, for a
// finite double. Its bits give it exactly as m * 2^e with an integer
// significand m below 2^53, so m * 100 is below 2^60 and the rounding is a
// shift with a look at the bits shifted out.
Natural hundredthsOf(double plain) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, plain);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t m = biased ? fraction | uint64_t{1} << 52 : fraction;
    const int e = (biased ? biased : 1) - 1075;
    const uint64_t scaled = m * 100;
    if (e >= 0) {
        Natural n(scaled);
        n.shiftLeft(e);
        return n;
    }
    const int shift = -e;
    if (shift > 61) return Natural(0);  // below 2^60 / 2^62: under a quarter
    const uint64_t half = uint64_t{1} << (shift - 1);
    const uint64_t rest = scaled & ((half << 1) - 1);
    return Natural((scaled >> shift) + (rest >= half ? 1 : 0));
}

bool putWord(const char* word, char* text, uint32_t capacity) {
    uint32_t length = 0;
    while (word[length]) ++length;
    if (length >= capacity) return false;
    for (uint32_t i = 0; i <= length; ++i) text[i] = word[i];
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 to 10^22, every one exact in a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPower = 22;
static_assert(kPowersOfTen[kExactPower] == 1e22);

// digits * 10^exponent. With digits below 2^53 and |exponent| at most 22
// both operands are exact and the one IEEE operation rounds once to the
// nearest double; longer numbers round in further, equally fixed steps.
double scaleByPowerOfTen(uint64_t digits, int exponent) {
    double v = static_cast<double>(digits);
    for (; exponent > kExactPower; exponent -= kExactPower) v = v * kPowersOfTen[kExactPower];
    for (; exponent < -kExactPower; exponent += kExactPower) v = v / kPowersOfTen[kExactPower];
    return exponent >= 0 ? v * kPowersOfTen[exponent] : v / kPowersOfTen[-exponent];
}

}  // namespace

bool roundedValueText(double plain, char* text, uint32_t capacity) {
    if (!text) return false;
    if (plain != plain) return putWord("nan", text, capacity);
    if (plain == __builtin_inf()) return putWord("inf", text, capacity);
    if (plain == -__builtin_inf()) return putWord("-inf", text, capacity);

    // The digits come out last first; at least three, so that the point has
    // a digit before it.
    Natural n = hundredthsOf(plain);
    const bool negative = plain < 0.0 && !n.isZero();
    char reversed[kDigitsMax];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n.divideByTen());
    } while (!n.isZero() || count < 3);

    const uint32_t length = static_cast<uint32_t>(count + 1 + (negative ? 1 : 0));
    if (length >= capacity) return false;
    uint32_t at = 0;
    if (negative) text[at++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        text[at++] = reversed[i];
        if (i == 2) text[at++] = '.';
    }
    text[at] = 0;
    return true;
}

// The first 19 significant digits are kept exactly (below 10^19, so in 64
// bits); later integer digits count only as powers of ten, later fraction
// digits not at all.
bool roundedValueFromText(int32_t data, const char* text, double* plain) {
    if (data < 0 || data >= kParameterCount || !text || !plain) return false;
    const char* at = text;
    const bool negative = *at == '-';
    if (negative) ++at;
    uint64_t digits = 0;
    int kept = 0, exponent = 0;
    bool any = false;
    auto take = [&](char c, bool fraction) {
        any = true;
        if (kept == 0 && c == '0') {
            if (fraction) --exponent;
            return;
        }
        if (kept < 19) {
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            ++kept;
            if (fraction) --exponent;
        } else if (!fraction) {
            ++exponent;
        }
    };
    while (isDigit(*at)) take(*at++, false);
    if (*at == '.') {
        ++at;
        while (isDigit(*at)) take(*at++, true);
    }
    if (!any) return false;
    const double magnitude = digits ? scaleByPowerOfTen(digits, exponent) : 0.0;
    *plain = parameterAdjustPlain(&parameterInData[data], negative ? -magnitude : magnitude);
    return true;
}
