// Stepping through GBK text one character at a time, for the scanners of paths, listings
// and INI lines: a lead byte makes a two-byte character only with a valid trail byte after
// it, so a stray lead byte never swallows a separator, '=' or a line end.
#pragma once

#include "platform/base/Gbk.h"

#include <string_view>

inline bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

inline size_t GbkCharLength(std::string_view text, size_t at)
{
    return at + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[at]))
            && IsGbkTrailByte(static_cast<unsigned char>(text[at + 1]))
        ? 2
        : 1;
}
