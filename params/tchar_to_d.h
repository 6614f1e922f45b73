#pragma once
// Reads an optional '-', decimal digits and an optional '.' with more digits
// from a zero-terminated UTF-16 text; stops at the first unit that does not fit.

#include "abi/abi_base.h"

extern "C" void TCharToD(const char16* text, double* value);
