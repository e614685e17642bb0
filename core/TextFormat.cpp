/*
 * The variadic form forwards to the va_list form. That form lets vsnprintf cut and terminate the
 * text and returns the length actually stored.
 */
#include "core/TextFormat.h"

#include <cstdio>

int formatString(char* buffer, std::size_t bufferSize, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int count = formatStringV(buffer, bufferSize, format, args);
    va_end(args);
    return count;
}

int formatStringV(char* buffer, std::size_t bufferSize, const char* format, std::va_list args) {
    if (!buffer || bufferSize == 0) return 0;
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    int wanted = std::vsnprintf(buffer, bufferSize, format, args);
    if (wanted < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf answers with the length that would have fitted.
    std::size_t length = static_cast<std::size_t>(wanted);
    // For example, with bufferSize 8 and a 12-character result, vsnprintf answers 12 and 7
    // characters fit, so 7 is returned.
    return static_cast<int>(length < bufferSize ? length : bufferSize - 1);
}
