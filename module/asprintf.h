#pragma once

// A new heap string with the formatted text, or null when memory runs out.
char* x_asprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
