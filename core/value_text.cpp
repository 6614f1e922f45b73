#include "core/value_text.h"

// The decimal steps run in double arithmetic exactly as written, one rounded
// operation at a time: 0.1 and 0.01 have no exact double, so a value that is
// an exact number of hundredths in decimal often shows one hundredth less
// (1.25 shows "1.24"). Every build on every platform must show the same
// text, so none of the operations below may be merged, reordered or
// rounded differently.

namespace {

// 0.1 times 0.1 in double arithmetic, slightly more than the double nearest
// to 0.01.
constexpr double hundredth = 0.010000000000000002;
static_assert(hundredth == 0.1 * 0.1);

// Room for the integer digits: the whole text (sign, digits, ".dd" and the
// terminator) must fit the field.
constexpr int maxIntegerDigits(bool negative) { return kValueTextUnits - 4 - (negative ? 1 : 0); }

// Appends units to the host's field and never past its last unit, which is
// kept for the terminator.
struct TextWriter {
    char16* text;
    int length;

    void put(char16 unit) {
        if (length < kValueTextUnits - 1) text[length++] = unit;
    }
    void put(const char16* word) {
        while (*word) put(*word++);
    }
    void finish() { text[length] = 0; }
};

// The digit a truncated quotient names. Below about 10^22 the quotient lies
// in [0, 10), or just below 0 after a rounding remainder, which truncates to
// 0 as well. Above, powers of ten made by repeated multiplication are
// inexact, and for a few values d times p overshoots v: the remainder turns
// negative and later quotients name no digit at all (7e22 reaches -8388,
// which as a unit would be a lone surrogate). Those places show '0' (and a
// quotient of 10 or more '9'), so the text stays a number.
int digitOf(double quotient) {
    if (!(quotient > -1.0)) return 0;  // NaN too
    if (quotient >= 10.0) return 9;
    return static_cast<int>(quotient);
}

char16 digitUnit(int digit) { return static_cast<char16>(u'0' + digit); }

}  // namespace

void valueTextFormat(double plain, char16* text) {
    TextWriter out{text, 0};
    double v = plain;

    // A NaN fails every comparison below and would show ".00".
    if (v != v) {
        out.put(u"nan");
        out.finish();
        return;
    }

    // Negative zero is not below 0 and shows no sign.
    const bool negative = v < 0.0;
    if (negative) v = -v;

    // The search for the first power of ten above v would never end.
    if (v == __builtin_inf()) {
        out.put(negative ? u"-inf" : u"inf");
        out.finish();
        return;
    }

    // p ends as the first power of ten above v; the number of steps is the
    // number of integer digits the loop below writes.
    double p = 1.0;
    int integerDigits = 0;
    while (v >= p) {
        p = p * 10.0;
        if (++integerDigits > maxIntegerDigits(negative)) {
            out.put(negative ? u"-overflow" : u"overflow");
            out.finish();
            return;
        }
    }

    if (negative) out.put(u'-');
    if (integerDigits == 0) {
        out.put(u'0');
    } else {
        p = p * 0.1;
        while (p >= 1.0) {
            const int d = digitOf(v / p);
            out.put(digitUnit(d));
            v = v - static_cast<double>(d) * p;
            p = p * 0.1;
        }
    }

    out.put(u'.');
    const int d1 = digitOf(v / 0.1);
    out.put(digitUnit(d1));
    v = v - static_cast<double>(d1) * 0.1;
    const int d2 = digitOf(v / hundredth);
    out.put(digitUnit(d2));
    out.finish();
}
