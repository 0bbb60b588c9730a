// System cursors as this layer hands them out.
#pragma once

#include "platform/user/WinUser.h"

namespace vinq::user {

// System cursors (LoadCursor of no module) are ids in a range of their own, far above any
// table handle.
constexpr uint32_t kSystemCursorBase = 0x7FFF0000u;

// The IDC_ number of a system cursor handle, or 0.
int SystemCursorShape(HCURSOR cursor);

} // namespace vinq::user
