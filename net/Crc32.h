// The standard CRC-32 (ISO-HDLC, the one zlib and PNG use) that stamps and checks frames.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

void Crc32BuildTable(uint32_t table[256]);
// The low bitCount bits of value in reverse order.
uint32_t ReflectBits(uint32_t value, int bitCount);
// One step over bytes; start with 0xFFFFFFFF and invert the end value.
uint32_t Crc32Update(const uint32_t table[256], const BYTE* bytes, size_t length, uint32_t running);
// The whole CRC-32 of bytes at once; 0 for null bytes or a length of 0.
uint32_t Crc32Of(const BYTE* bytes, size_t length);
