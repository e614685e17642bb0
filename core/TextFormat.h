#pragma once

#include <cstdarg>
#include <cstddef>

// printf-style formatting of 8-bit text into the caller's buffer of
// bufferSize characters. A result that does not fit is cut and terminated, so
// the buffer is never overrun. Returns the number of characters in the buffer
// without the terminator. A null buffer or a size of 0 writes nothing and
// returns 0; a format that cannot be formatted leaves the empty text.
int formatString(char* buffer, std::size_t bufferSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int formatStringV(char* buffer, std::size_t bufferSize, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));
