/*
 * Adds Microsoft's integer size prefixes to the C library's bounded printf. The formatting
 * functions end in PlatformVsnprintf, which rewrites the format through TranslateFormat only when
 * it may contain such a prefix and then calls vsnprintf. A null format or a formatting error
 * yields an empty text and length 0.
 */
#include "platform/base/Format.h"

#include <cstdio>
#include <cstring>

using vinq::base::TranslateFormat;

std::string vinq::base::TranslateFormat(const char* format)
{
    std::string out;
    if (!format)
        return out;
    out.reserve(std::strlen(format) + 8);
    for (const char* p = format; *p; ++p) {
        out += *p;
        if (*p != '%')
            continue;
        ++p;
        // An escaped percent is copied as a pair, so "%%I64d" keeps its literal I64.
        if (*p == '%') {
            out += '%';
            continue;
        }
        // flags, width, precision
        while (*p && std::strchr("-+ #0123456789.*", *p))
            out += *p++;
        // "%-8I64u" becomes "%-8llu"; I32 is dropped because int is already 32 bits wide.
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            out += "ll";
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            p += 3;
        }
        if (!*p)
            break;
        out += *p;
    }
    return out;
}

static bool NeedsTranslation(const char* format)
{
    // A cheap filter: "Item %d" passes too and is translated to itself.
    return format && std::strstr(format, "%") && std::strstr(format, "I");
}

int PlatformVsnprintf(char* buffer, size_t size, const char* format, va_list args)
{
    if (!format) {
        if (buffer && size)
            buffer[0] = 0;
        return 0;
    }
    std::string translated;
    const char* used = format;
    if (NeedsTranslation(format)) {
        translated = TranslateFormat(format);
        used = translated.c_str();
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::vsnprintf(buffer, size, used, args);
#pragma GCC diagnostic pop
    if (n < 0) {
        if (buffer && size)
            buffer[0] = 0;
        return 0;
    }
    return n;
}

int PlatformSnprintf(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = PlatformVsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

std::string PlatformFormatV(const char* format, va_list args)
{
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = PlatformVsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // n excludes the NUL, so 511 is the most that fits. Longer text is formatted again, for which
    // args was kept unread by va_copy.
    if (n < static_cast<int>(sizeof small))
        return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    PlatformVsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}
