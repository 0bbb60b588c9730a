// The text style record that callers fill, copy and hand to the TextRenderer. A plain
// record: its owner's thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

struct TextStyle {
    char face[32] {};
    COLORREF colour { 0 };
    int size { 0 };    // font height in pixels, at most 300
    int advance { 0 }; // width of a two-byte character, equal to size
    int weight { 400 };
    int pitch { 0 };   // extra pixels before every character but a line's first
    int rowSpace { 0 };
    int leftMargin { 0 };
    int rightMargin { 0 };
    int wrap { 0 };
    int underline { 0 };
    int italic { 0 };
};
