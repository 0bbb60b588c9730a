// A named palette that many .pps images share: the record of the manager's palette table,
// parsed from the bytes of a ".quad" resource (32-byte name, u16 count at 32, colours at 34).
// A plain record: its owner's thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

struct GlobalPalette {
    char name[32] {};
    uint8_t colours[256 * 3] {}; // red, green, blue; unused colours stay black
    uint32_t count { 0 };

    // Fills name, count and colours; a count past 256 or past the bytes is cut to what is
    // there. FALSE when the bytes are shorter than the name and count.
    BOOL Parse(const BYTE* bytes, DWORD length);
};
