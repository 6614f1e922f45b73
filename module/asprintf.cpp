/*
 * Formats twice, first to measure and then into an exact allocation, which needs a copied argument
 * list because each pass consumes one.
 */
#include "module/asprintf.h"

#include "module/platform.h"

char* x_asprintf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    char* text = length < 0 ? nullptr : static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (text) vsprintf(text, format, arguments);
    va_end(arguments);
    return text;
}
