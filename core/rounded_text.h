#pragma once
// Value texts that read back to themselves: a plain value rounded to the
// nearest hundredth (halves away from zero) in ASCII, "-2.45", "1.25",
// "10.00", and the reader that turns such a text, or any typed number, into
// a value. Reading a text this module wrote gives a value that shows the
// same text again. All decimal work is exact integer arithmetic, so every
// platform shows and reads the same. The VST3 controller keeps its own cut
// texts (core/value_text.h).

#include <stdint.h>

// Writes the text of `plain` and its NUL into `text`. Values without a
// decimal text show "nan", "inf" and "-inf"; a value that rounds to zero
// shows no sign. False, with nothing written, when the text and its NUL do
// not fit `capacity` bytes or `text` is null.
bool roundedValueText(double plain, char* text, uint32_t capacity);

// Reads an optional '-', decimal digits and an optional '.' with more
// digits, at least one digit in all, from the start of `text`; what follows
// the number is not looked at. The value, clamped to the range of the
// parameter at data position `data`, goes to *plain. False, with *plain
// kept, for a text that does not start with a number ("abc", "", " 2",
// "+3"), a null text or pointer, or an unknown data position.
bool roundedValueFromText(int32_t data, const char* text, double* plain);
