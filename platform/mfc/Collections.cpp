/*
 * Hashes text as hash * 33 + byte: "ab" gives 3299, null gives 0.
 */
#include "platform/mfc/Collections.h"

UINT HashKey(LPCSTR key)
{
    UINT hash = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key ? key : ""); *p; ++p)
        hash = (hash << 5) + hash + *p;
    return hash;
}
