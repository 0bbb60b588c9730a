// CGameFrameWnd, the skin half: the skin menu, its commands and the switch to a chosen skin.
#include "framework/GameFrameWnd.h"

#include "framework/GameApp.h"
#include "framework/GameMessages.h"
#include "framework/SkinManager.h"
#include "platform/base/Files.h"
#include "platform/skin/zvSkin.h"

#include <algorithm>

namespace {

constexpr int kSkinSwitchFlags = 1;
constexpr UINT kSkinTimerMs = 1;

} // namespace

// The menu opens at the frame's right edge, held to the screen width for a frame that reaches past
// it, and just under the button: a frame top of 100 and a button bottom of 30 give y 130. The
// choice is posted, so OnFrameCommand runs only after this sent message has returned to the window
// that holds the rectangle.
LRESULT CGameFrameWnd::OnSkinMenu(WPARAM wParam, LPARAM)
{
    CGameApp* app = GetApp();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    const RECT* button = reinterpret_cast<const RECT*>(wParam);
    if (!skins || !button)
        return 0;
    CRect frame;
    GetWindowRect(&frame);
    const int x = std::min(::GetSystemMetrics(SM_CXSCREEN), static_cast<int>(frame.right));
    const int y = frame.top + button->bottom;
    CWnd* owner = GetMenuOwner();
    const int command = skins->PopupSkinMenu(x, y, owner ? owner : this);
    if (command > 0)
        PostMessage(WM_FRAME_COMMAND, static_cast<WPARAM>(command));
    return 0;
}

LRESULT CGameFrameWnd::OnFrameCommand(WPARAM wParam, LPARAM)
{
    CGameApp* app = GetApp();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    if (!skins)
        return 0;
    CWaitCursor wait;
    const int command = static_cast<int>(wParam);
    if (command == SKIN_COMMAND_MORE) {
        app->OpenUrl(app->GetSkinPageUrl(), FALSE);
        return 0;
    }
    // Commands map to list indexes by their distance from the first: with 20001 as the first,
    // 20003 asks for skin 2.
    if (command < SKIN_COMMAND_FIRST || command >= SKIN_COMMAND_FIRST + MAX_SKIN_CHOICES)
        return 0;
    CString path = skins->GetListedSkinPath(command - SKIN_COMMAND_FIRST);
    // An index without a path, a file that is gone and the skin already in use all end here,
    // before the frame is minimized.
    if (path.IsEmpty() || ::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES || skins->IsCurrentSkin(path))
        return 0;
    // Nothing is switched in this handler. The path is stored before the timer is set, so it is
    // there when the timer fires; ApplySkin later undoes the minimizing with SW_RESTORE.
    ShowWindow(SW_MINIMIZE);
    skins->SetPendingSkinPath(path);
    SetTimer(FRAME_TIMER_SKIN, kSkinTimerMs, nullptr);
    return 0;
}

void CGameFrameWnd::ApplySkin(LPCSTR lpszSkinIni)
{
    CGameApp* app = GetApp();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    if (!skins)
        return;
    skins->SetSkinPath(lpszSkinIni);
    app->SendWaitBoxSkin(lpszSkinIni);
    zvSkinSwitch(lpszSkinIni, kSkinSwitchFlags);
    OnSkinChanged();
    ShowWindow(SW_RESTORE);
    CRect rect;
    GetWindowRect(&rect);
    // Sent explicitly so the layout is redone for the new skin even when restoring leaves the size
    // as it was.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
}
