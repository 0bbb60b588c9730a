#include "platform/base/CRuntime.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

std::atomic<uint32_t> g_randState { 1 };

}

LONG PlatformStrtol(const char* text, char** end, int base)
{
    const char* p = text;
    if (end)
        *end = const_cast<char*>(text);
    if (!p || base < 0 || base == 1 || base > 36)
        return 0;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    bool overflow = false;
    const char* digits = p;
    for (; DigitValue(*p) < base; ++p) {
        if (!overflow) {
            value = value * base + DigitValue(*p);
            if (value > limit) {
                overflow = true;
                value = limit;
            }
        }
    }
    if (p == digits)
        return 0;
    if (end)
        *end = const_cast<char*>(p);
    if (overflow)
        errno = ERANGE;
    return static_cast<LONG>(negative ? -value : value);
}

int PlatformAtoi(const char* text) { return PlatformStrtol(text, nullptr, 10); }

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t half = (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = (product < 0 ? -product : product) + half;
    int64_t result = magnitude / (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
    if (negative)
        result = -result;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

double PlatformAtof(const char* text)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!text)
        return 0.0;
    return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

char* PlatformUltoa(ULONG value, char* buffer, int radix)
{
    if (!buffer)
        return buffer;
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    char digits[33];
    int count = 0;
    do {
        ULONG digit = value % static_cast<ULONG>(radix);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= static_cast<ULONG>(radix);
    } while (value);
    for (int i = 0; i < count; ++i)
        buffer[i] = digits[count - 1 - i];
    buffer[count] = '\0';
    return buffer;
}

char* PlatformItoa(int value, char* buffer, int radix)
{
    if (!buffer)
        return buffer;
    if (radix == 10 && value < 0) {
        buffer[0] = '-';
        PlatformUltoa(0u - static_cast<ULONG>(value), buffer + 1, radix);
        return buffer;
    }
    return PlatformUltoa(static_cast<ULONG>(value), buffer, radix);
}

int PlatformRand()
{
    uint32_t state = g_randState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!g_randState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void PlatformSrand(unsigned int seed) { g_randState.store(seed, std::memory_order_relaxed); }
