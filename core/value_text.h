#pragma once
// Display text of a plain parameter value: the integer part, a point and two
// decimals cut off (never rounded), in UTF-16 for the host's 128-unit field.

#include "abi/abi_base.h"

inline constexpr int kValueTextUnits = 128;  // a String128, terminator included

// Writes the text of `plain` and its terminating 0 into `text`, never more
// than kValueTextUnits units; units after the terminator are left alone.
// Values that have no decimal text of that length show fixed words:
// a NaN "nan", infinities "inf" and "-inf", and finite magnitudes whose
// integer part is too long to fit "overflow" and "-overflow".
void valueTextFormat(double plain, char16* text);
