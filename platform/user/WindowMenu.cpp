// The menu handle a top-level window carries. Menus themselves, their bar and their drawing
// belong to the menu module.
#include "platform/user/WindowManager.h"

using vinq::user::UserLock;
using vinq::user::WindowManager;
using vinq::user::WindowRecord;

HMENU GetMenu(HWND hwnd)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    return w && WindowManager::IsTopLevel(w) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    std::lock_guard<std::mutex> guard(UserLock());
    WindowRecord* w = WindowManager::Get().Find(hwnd);
    if (!w || !WindowManager::IsTopLevel(w)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->menu = menu;
    return TRUE;
}
