// System metrics, colours, brushes, the work area and the cursor.
#include "platform/user/SystemMetrics.h"

#include "platform/display/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Raster.h"
#include "platform/user/WindowManager.h"

#include <algorithm>

using vinq::display::Desktop;
using vinq::gdi::GdiSysColor;
using vinq::gdi::UpdateSysColor;
using vinq::user::SystemCursorShape;
using vinq::user::UserLock;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;
using vinq::user::kSystemCursorBase;

int vinq::user::SystemCursorShape(HCURSOR cursor)
{
    uint32_t id = HandleToId(cursor);
    return id > kSystemCursorBase && id <= kSystemCursorBase + 0xFFFF ? static_cast<int>(id - kSystemCursorBase) : 0;
}

int GetSystemMetrics(int index)
{
    Desktop& desktop = Desktop::Get();
    RECT work = desktop.WorkArea();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return desktop.Width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return desktop.Height();
    case SM_CXFULLSCREEN:
        return work.right - work.left;
    case SM_CYFULLSCREEN:
        return work.bottom - work.top - 18;
    case SM_CXMAXIMIZED:
        return work.right - work.left;
    case SM_CYMAXIMIZED:
        return work.bottom - work.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    if (action == SPI_GETWORKAREA && data) {
        *static_cast<RECT*>(data) = Desktop::Get().WorkArea();
        return TRUE;
    }
    return FALSE;
}

BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni)
{
    return SystemParametersInfo(action, param, data, winIni);
}

// The colour table is the drawing layer's, which draws with it.
DWORD GetSysColor(int index)
{
    if (index < 0 || index >= SYS_COLOR_COUNT)
        return 0;
    return GdiSysColor(index);
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= SYS_COLOR_COUNT)
        return nullptr;
    return vinq::gdi::SysColorBrush(index);
}

BOOL SetSysColors(int count, const int* indices, const COLORREF* colors)
{
    if (count < 0 || (count && (!indices || !colors)))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        if (indices[i] >= 0 && indices[i] < SYS_COLOR_COUNT)
            UpdateSysColor(indices[i], colors[i]);
    }
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        for (WindowRecord* w : WindowManager::Get().TopLevels())
            tops.push_back(w->hwnd);
    }
    for (HWND hwnd : tops)
        PostMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    // Cursors of the program's own resources are not built; the system's are.
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;
    WORD shape = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (shape < 32512 || shape > 32650)
        return nullptr;
    return IdToHandle<HCURSOR>(kSystemCursorBase + shape);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return LoadCursor(instance, name); }

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old;
    {
        std::lock_guard<std::mutex> guard(UserLock());
        old = WindowManager::Get().currentCursor;
        WindowManager::Get().currentCursor = cursor;
    }
    if (old != cursor)
        Desktop::Get().Backend().SetCursorShape(SystemCursorShape(cursor));
    return old;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::mutex> guard(UserLock());
    return WindowManager::Get().currentCursor;
}

int ShowCursor(BOOL show)
{
    static int count = 0;
    std::lock_guard<std::mutex> guard(UserLock());
    count += show ? 1 : -1;
    return count;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    std::lock_guard<std::mutex> guard(UserLock());
    *point = WindowManager::Get().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Desktop& desktop = Desktop::Get();
    int cx = std::clamp(x, 0, desktop.Width() - 1);
    int cy = std::clamp(y, 0, desktop.Height() - 1);
    std::lock_guard<std::mutex> guard(UserLock());
    WindowManager::Get().cursor = POINT { cx, cy };
    return TRUE;
}

BOOL MessageBeep(UINT) { return TRUE; }
