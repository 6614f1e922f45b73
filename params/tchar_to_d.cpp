/*
 * Reads sign, whole digits and fraction in one pass and reports no error: "-12.5x" gives -12.5,
 * and text without digits gives zero.
 */
#include "params/tchar_to_d.h"

#include "module/export.h"

static bool isDigit(char16 unit) { return unit >= u'0' && unit <= u'9'; }

extern "C" EMBERDRIVE_EXPORT_TCHARTOD void TCharToD(const char16* text, double* value) {
    if (!value) return;
    if (!text) {
        *value = 0.0;
        return;
    }
    const bool negative = *text == u'-';
    if (negative) ++text;
    double v = 0.0;
    while (isDigit(*text)) v = v * 10.0 + static_cast<double>(*text++ - u'0');
    if (*text == u'.') {
        ++text;
        double k = 1.0;
        while (isDigit(*text)) {
            // Repeated multiplication by 0.1 rounds each time, which can show in the last bits of
            // the result.
            k = k * 0.1;
            v = v + static_cast<double>(*text++ - u'0') * k;
        }
    }
    *value = negative ? -v : v;
}
