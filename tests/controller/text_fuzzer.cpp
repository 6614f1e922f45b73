// libFuzzer target for the formatters and the readers, the VST3
// controller's and the rounded ones (clang only, run by hand). The first 8
// bytes are a double to format, the rest text to read, as UTF-16 and as
// bytes. AddressSanitizer catches any access outside the buffers.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/rounded_text.h"
#include "core/value_text.h"
#include "params/parameters.h"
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

    // The rounded text of the value brought into each range reads back to a
    // value with the same text, in a field exactly as long as the text.
    for (int32_t j = 0; j < kParameterCount; ++j) {
        const double inRange = parameterAdjustPlain(&parameterInData[j], plain != plain ? 0.0 : plain);
        char probe[400];
        if (!roundedValueText(inRange, probe, sizeof probe)) std::abort();
        const size_t length = std::strlen(probe) + 1;
        auto* exact = static_cast<char*>(std::malloc(length));
        if (!roundedValueText(inRange, exact, static_cast<uint32_t>(length))) std::abort();
        double back = 0;
        if (!roundedValueFromText(j, exact, &back)) std::abort();
        char again[400];
        if (!roundedValueText(back, again, sizeof again) || std::strcmp(exact, again) != 0) std::abort();
        std::free(exact);
    }
    std::vector<char> bytes(data + sizeof(double), data + size);
    bytes.push_back(0);
    double typed;
    if (roundedValueFromText(1, bytes.data(), &typed) && !(typed >= -2.5 && typed <= 2.5)) std::abort();
    return 0;
}
