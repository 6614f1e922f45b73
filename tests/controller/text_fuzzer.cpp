// libFuzzer target for the formatter and the reader (clang only, run by
// hand). The first 8 bytes are a double to format, the rest UTF-16 text to
// read. AddressSanitizer catches any access outside the two buffers.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/value_text.h"
#include "params/tchar_to_d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(double)) return 0;
    double plain;
    std::memcpy(&plain, data, sizeof plain);

    // Exactly one field on the heap, so a unit past it is a reported overflow.
    auto* field = static_cast<char16*>(std::malloc(kValueTextUnits * sizeof(char16)));
    std::memset(field, 0xA5, kValueTextUnits * sizeof(char16));
    valueTextFormat(plain, field);
    bool terminated = false;
    for (int i = 0; i < kValueTextUnits && !terminated; ++i) terminated = field[i] == 0;
    if (!terminated) std::abort();
    double readBack;
    TCharToD(field, &readBack);
    std::free(field);

    const size_t units = (size - sizeof(double)) / sizeof(char16);
    std::vector<char16> text(units + 1, 0);
    std::memcpy(text.data(), data + sizeof(double), units * sizeof(char16));
    for (char16& unit : text)
        if (unit == 0) unit = 1;  // the only terminator is the last unit
    text[units] = 0;
    double value;
    TCharToD(text.data(), &value);
    if (value != value) std::abort();  // digits never make a NaN
    return 0;
}
