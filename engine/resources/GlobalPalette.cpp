#include "engine/resources/GlobalPalette.h"

#include <algorithm>
#include <cstring>

BOOL GlobalPalette::Parse(const BYTE* bytes, DWORD length)
{
    if (length < 34)
        return FALSE;
    memcpy(name, bytes, sizeof name);
    name[sizeof name - 1] = 0;
    uint32_t declared = bytes[32] | (bytes[33] << 8);
    count = std::min({ declared, 256u, (length - 34) / 3 });
    memcpy(colours, bytes + 34, count * 3);
    return TRUE;
}
