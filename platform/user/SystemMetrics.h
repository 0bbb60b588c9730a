// System colours, system brushes and system cursors as this layer hands them out.
#pragma once

#include "platform/user/WinUser.h"

// System-colour brushes (GetSysColorBrush) and system cursors (LoadCursor of no module)
// are ids in ranges of their own, far above any table handle.
constexpr uint32_t kSysColorBrushBase = 0x7FFE0000u;
constexpr uint32_t kSystemCursorBase = 0x7FFF0000u;

// The colour a brush stands for when it is a system-colour brush, either form: the class
// form (COLOR_x + 1) or GetSysColorBrush's. False for other brushes.
bool SystemBrushColor(HBRUSH brush, COLORREF* color);
// The IDC_ number of a system cursor handle, or 0.
int SystemCursorShape(HCURSOR cursor);
