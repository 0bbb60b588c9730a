// Bounded printf formatting with the Microsoft forms the system's formats use.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// Like vsnprintf, and also understands "%I64d", "%I64u", "%I64x" (64-bit arguments) and
// "%I32d". Always NUL-terminates when size > 0. Returns the length the whole text needs.
int PlatformVsnprintf(char* buffer, size_t size, const char* format, va_list args);
int PlatformSnprintf(char* buffer, size_t size, const char* format, ...);

// The whole formatted text, whatever its length.
std::string PlatformFormatV(const char* format, va_list args);

namespace vinq::base {
// The format with the Microsoft size prefixes turned into their C99 forms.
std::string TranslateFormat(const char* format);
} // namespace vinq::base
