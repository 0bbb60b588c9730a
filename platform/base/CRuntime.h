// The C runtime behaviour the system relies on, under our own names: the C library's atoi,
// rand and friends stay untouched for the libraries that share the process.
#pragma once

#include "platform/base/WinTypes.h"

// Leading blanks, an optional sign and the leading digits; 0 when there are none. Values
// beyond the 32-bit range saturate instead of wrapping.
int PlatformAtoi(const char* text);
// strtol with the 32-bit long of Windows: saturates at LONG's limits (errno ERANGE).
LONG PlatformStrtol(const char* text, char** end, int base);
// The leading decimal number, always with '.' as the decimal point whatever the locale.
double PlatformAtof(const char* text);
// _itoa / _ultoa: radix 2..36; only radix 10 writes a minus sign. Returns buffer.
char* PlatformItoa(int value, char* buffer, int radix);
char* PlatformUltoa(ULONG value, char* buffer, int radix);

// number * numerator / denominator through 64 bits, rounded half away from zero; -1 for a
// zero denominator or a result beyond 32 bits (Windows' MulDiv).
int MulDiv(int number, int numerator, int denominator);

// One process-wide generator behind the system's rand/srand, the Microsoft runtime's
// sequence: 0..PLATFORM_RAND_MAX, seed 1 until the first PlatformSrand.
#define PLATFORM_RAND_MAX 32767
int PlatformRand();
void PlatformSrand(unsigned int seed);
