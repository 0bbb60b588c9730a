// TrackPopupMenu: the popup windows of a menu and its open submenus, their drawing (owner-
// drawn items by the owner, the others in our look), and the loop that runs while the menu is
// open: it takes the mouse (captured by the first popup) and the keys for itself, hands every
// other message of the thread on as the thread's own loops do, and ends with a command or
// with nothing.
#include "platform/base/Rect.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/MenuTable.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WinDialogs.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vinq::user {

namespace {

constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 18;
constexpr int kAcceleratorGap = 24;
constexpr int kSeparatorHeight = 9;

std::mutex& HookLock()
{
    static std::mutex lock;
    return lock;
}

TrackPopupMenuHook& Hook()
{
    static TrackPopupMenuHook hook;
    return hook;
}

// One open level: a popup window showing one menu.
struct Level {
    HMENU menu { nullptr };
    HWND window { nullptr };
    std::vector<MenuItem> items;
    // Item rectangles in the window's client coordinates.
    std::vector<RECT> rects;
    int hot { -1 };
};

struct Tracking {
    HWND owner { nullptr };
    UINT flags { 0 };
    std::vector<std::unique_ptr<Level>> levels;
    bool done { false };
    UINT command { 0 };
};

thread_local Tracking* t_tracking = nullptr;

std::string Before(const std::string& text, char c) { return text.substr(0, text.find(c)); }
std::string After(const std::string& text, char c)
{
    size_t at = text.find(c);
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

HFONT MenuFont(bool bold)
{
    static HFONT boldFont = [] {
        LOGFONTA font {};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        return CreateFontIndirectA(&font);
    }();
    return bold ? boldFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Asks the owner for the size of every owner-drawn item not measured yet.
void MeasureLevel(HWND owner, Level* level)
{
    for (size_t i = 0; i < level->items.size(); ++i) {
        MenuItem& item = level->items[i];
        if (!(item.flags & MF_OWNERDRAW) || item.measured)
            continue;
        MEASUREITEMSTRUCT measure {};
        measure.CtlType = ODT_MENU;
        measure.itemID = static_cast<UINT>(item.id);
        measure.itemData = item.itemData;
        SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        item.measured = true;
        item.width = measure.itemWidth;
        item.height = measure.itemHeight;
        StoreMeasuredSize(level->menu, static_cast<int>(i), item.width, item.height);
    }
}

SIZE LayoutLevel(Level* level)
{
    HDC dc = CreateCompatibleDC(nullptr);
    int width = 0;
    std::vector<int> heights;
    for (const MenuItem& item : level->items) {
        int w = 0, h = 0;
        if (item.flags & MF_OWNERDRAW) {
            w = static_cast<int>(item.width);
            h = static_cast<int>(item.height);
        } else if (item.IsSeparator()) {
            h = kSeparatorHeight;
        } else {
            HGDIOBJ old = SelectObject(dc, MenuFont((item.flags & MF_DEFAULT) != 0));
            std::string accelerator = After(item.text, '\t');
            w = kCheckColumn + TextWidth(dc, Before(item.text, '\t')) + kArrowColumn
                + (accelerator.empty() ? 0 : kAcceleratorGap + TextWidth(dc, accelerator));
            SelectObject(dc, old);
            h = std::max(GetSystemMetrics(SM_CYMENU), LineHeight(MenuFont(false)) + 4);
        }
        width = std::max(width, w);
        heights.push_back(h);
    }
    DeleteDC(dc);
    level->rects.clear();
    int y = 0;
    for (int h : heights) {
        level->rects.push_back(RECT { 0, y, width, y + h });
        y += h;
    }
    return SIZE { width, y };
}

bool Selectable(const MenuItem& item) { return !item.IsSeparator(); }

// Opens a popup for menu with its client's top-left corner near at (already aligned).
Level* OpenLevel(Tracking* tracking, HMENU menu, POINT at, UINT flags, const RECT* besides)
{
    auto level = std::make_unique<Level>();
    level->menu = menu;
    if (!SnapshotMenu(menu, &level->items) || level->items.empty())
        return nullptr;
    MeasureLevel(tracking->owner, level.get());
    SIZE size = LayoutLevel(level.get());
    DWORD style = WS_POPUP | WS_DLGFRAME;
    RECT frame { 0, 0, size.cx, size.cy };
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = at.x, y = at.y;
    if (besides) {
        // A submenu stands right of its item, or left of its parent when the screen ends.
        x = besides->right - 3;
        y = besides->top;
        if (x + width > screenWidth)
            x = besides->left - width + 3;
    } else {
        if (flags & TPM_RIGHTALIGN)
            x -= width;
        else if (flags & TPM_CENTERALIGN)
            x -= width / 2;
        if (flags & TPM_BOTTOMALIGN)
            y -= height;
        else if (flags & TPM_VCENTERALIGN)
            y -= height / 2;
        if (y + height > screenHeight && at.y - height >= 0)
            y = at.y - height;
    }
    x = std::clamp(x, 0, std::max(screenWidth - width, 0));
    y = std::clamp(y, 0, std::max(screenHeight - height, 0));
    level->window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuPopupClass, "", style, x, y, width, height,
        nullptr, nullptr, nullptr, nullptr);
    if (!level->window)
        return nullptr;
    SetControlState(level->window, level.get());
    Level* raw = level.get();
    tracking->levels.push_back(std::move(level));
    ShowWindow(raw->window, SW_SHOWNOACTIVATE);
    UpdateWindow(raw->window);
    return raw;
}

void CloseLevelsAbove(Tracking* tracking, size_t keep)
{
    while (tracking->levels.size() > keep) {
        HWND window = tracking->levels.back()->window;
        SetControlState(window, nullptr);
        DestroyWindow(window);
        tracking->levels.pop_back();
    }
}

void InvalidateItem(const Level& level, int index)
{
    if (index >= 0 && static_cast<size_t>(index) < level.rects.size())
        InvalidateRect(level.window, &level.rects[static_cast<size_t>(index)], TRUE);
}

void SetHot(Level* level, int hot)
{
    if (level->hot == hot)
        return;
    InvalidateItem(*level, level->hot);
    level->hot = hot;
    InvalidateItem(*level, hot);
}

// Opens the submenu of the hot item of level index, when it has one and is enabled.
bool OpenSubmenu(Tracking* tracking, size_t index, bool highlightFirst)
{
    Level* level = tracking->levels[index].get();
    if (level->hot < 0)
        return false;
    const MenuItem& item = level->items[static_cast<size_t>(level->hot)];
    if (!item.submenu || !item.IsEnabled())
        return false;
    if (tracking->levels.size() > index + 1 && tracking->levels[index + 1]->menu == item.submenu)
        return true;
    CloseLevelsAbove(tracking, index + 1);
    RECT besides = level->rects[static_cast<size_t>(level->hot)];
    POINT origin { 0, 0 };
    ClientToScreen(level->window, &origin);
    RECT window;
    GetWindowRect(level->window, &window);
    besides = RECT { window.left, besides.top + origin.y, window.right, besides.bottom + origin.y };
    Level* sub = OpenLevel(tracking, item.submenu, POINT { 0, 0 }, 0, &besides);
    if (sub && highlightFirst) {
        for (size_t i = 0; i < sub->items.size(); ++i) {
            if (Selectable(sub->items[i])) {
                SetHot(sub, static_cast<int>(i));
                break;
            }
        }
    }
    return sub != nullptr;
}

void Choose(Tracking* tracking, const MenuItem& item)
{
    if (!item.IsEnabled() || item.IsSeparator() || item.submenu)
        return;
    tracking->done = true;
    tracking->command = static_cast<UINT>(item.id);
}

// The level and item under a screen point; false off every popup.
bool HitItem(const Tracking& tracking, POINT screen, size_t* levelIndex, int* item)
{
    for (size_t i = tracking.levels.size(); i-- > 0;) {
        const Level& level = *tracking.levels[i];
        RECT window;
        GetWindowRect(level.window, &window);
        if (!PtInRect(&window, screen))
            continue;
        *levelIndex = i;
        *item = -1;
        POINT client = screen;
        ScreenToClient(level.window, &client);
        for (size_t k = 0; k < level.rects.size(); ++k) {
            if (PtInRect(&level.rects[k], client))
                *item = static_cast<int>(k);
        }
        return true;
    }
    return false;
}

void OnMouse(Tracking* tracking, const MSG& msg)
{
    size_t levelIndex;
    int item;
    bool onMenu = HitItem(*tracking, msg.pt, &levelIndex, &item);
    bool rightButton = (tracking->flags & TPM_RIGHTBUTTON) != 0;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (!onMenu) {
            Level* deepest = tracking->levels.back().get();
            // The item whose submenu is open stays lit.
            if (deepest->hot >= 0 && !deepest->items[static_cast<size_t>(deepest->hot)].submenu)
                SetHot(deepest, -1);
            return;
        }
        if (item < 0 || !Selectable(tracking->levels[levelIndex]->items[static_cast<size_t>(item)]))
            return;
        SetHot(tracking->levels[levelIndex].get(), item);
        CloseLevelsAbove(tracking, levelIndex + 1);
        OpenSubmenu(tracking, levelIndex, false);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        // A press off the menu dismisses it, and is not seen by the window under it.
        if (!onMenu)
            tracking->done = true;
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (msg.message == WM_RBUTTONUP && !rightButton)
            return;
        if (onMenu && item >= 0)
            Choose(tracking, tracking->levels[levelIndex]->items[static_cast<size_t>(item)]);
        return;
    default:
        return;
    }
}

void MoveHot(Level* level, int delta)
{
    int count = static_cast<int>(level->items.size());
    int at = level->hot;
    for (int step = 0; step < count; ++step) {
        at = at < 0 ? (delta > 0 ? 0 : count - 1) : (at + delta + count) % count;
        if (Selectable(level->items[static_cast<size_t>(at)])) {
            SetHot(level, at);
            return;
        }
    }
}

void OnKey(Tracking* tracking, UINT vk)
{
    size_t deepest = tracking->levels.size() - 1;
    Level* level = tracking->levels[deepest].get();
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
        MoveHot(level, vk == VK_UP ? -1 : 1);
        CloseLevelsAbove(tracking, deepest + 1);
        return;
    case VK_RIGHT:
        OpenSubmenu(tracking, deepest, true);
        return;
    case VK_LEFT:
        if (deepest > 0)
            CloseLevelsAbove(tracking, deepest);
        return;
    case VK_RETURN:
        if (level->hot >= 0) {
            const MenuItem& item = level->items[static_cast<size_t>(level->hot)];
            if (item.submenu)
                OpenSubmenu(tracking, deepest, true);
            else
                Choose(tracking, item);
        }
        return;
    case VK_ESCAPE:
        if (deepest > 0)
            CloseLevelsAbove(tracking, deepest);
        else
            tracking->done = true;
        return;
    case VK_MENU:
    case VK_F10:
        tracking->done = true;
        return;
    default:
        return;
    }
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

UINT RunLoop(Tracking* tracking)
{
    SetCapture(tracking->levels.front()->window);
    bool idleSent = false;
    MSG msg;
    while (!tracking->done) {
        if (!IsWindow(tracking->owner) || GetCapture() != tracking->levels.front()->window)
            break;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!idleSent) {
                idleSent = true;
                SendMessage(tracking->owner, WM_ENTERIDLE, MSGF_MENU,
                    reinterpret_cast<LPARAM>(tracking->levels.front()->window));
                continue;
            }
        }
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            tracking->done = true;
            tracking->command = 0;
            break;
        }
        if (msg.message != WM_PAINT)
            idleSent = false;
        if (IsMouseMessage(msg.message)) {
            OnMouse(tracking, msg);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            OnKey(tracking, static_cast<UINT>(msg.wParam));
        } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR
            || msg.message == WM_SYSCHAR) {
            // The menu has the keyboard while it is open.
        } else {
            PumpMessage(msg);
        }
    }
    return tracking->done ? tracking->command : 0;
}

void DrawPlainItem(HDC dc, const MenuItem& item, RECT r, bool hot)
{
    if (item.IsSeparator()) {
        FillSolidRect(dc, &r, GetSysColor(COLOR_MENU));
        RECT line { r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, r.bottom };
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    FillSolidRect(dc, &r, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
    COLORREF text = GetSysColor(!item.IsEnabled() ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (item.flags & MF_CHECKED)
        DrawCheckGlyph(dc, r.left + 6, (r.top + r.bottom) / 2 - 1, text);
    HGDIOBJ oldFont = SelectObject(dc, MenuFont((item.flags & MF_DEFAULT) != 0));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, text);
    RECT label { r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom };
    DrawTextA(dc, Before(item.text, '\t').c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    std::string accelerator = After(item.text, '\t');
    if (!accelerator.empty())
        DrawTextA(dc, accelerator.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void PaintLevel(HWND hwnd, Level* level, HWND owner)
{
    ControlPaint paint(hwnd, MenuFont(false));
    if (!paint)
        return;
    HDC dc = paint.Dc();
    const RECT& client = paint.Client();
    FillSolidRect(dc, &client, GetSysColor(COLOR_MENU));
    for (size_t i = 0; i < level->items.size(); ++i) {
        const MenuItem& item = level->items[i];
        RECT r = level->rects[i];
        r.right = client.right;
        bool hot = static_cast<int>(i) == level->hot;
        if (item.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT draw {};
            draw.CtlType = ODT_MENU;
            draw.itemID = static_cast<UINT>(item.id);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (hot ? ODS_SELECTED : 0) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0)
                | ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0) | ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0);
            draw.hwndItem = reinterpret_cast<HWND>(level->menu);
            draw.hDC = dc;
            draw.rcItem = r;
            draw.itemData = item.itemData;
            int saved = SaveDC(dc);
            SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            RestoreDC(dc, saved);
        } else {
            DrawPlainItem(dc, item, r, hot);
        }
        if (item.submenu) {
            RECT arrow { r.right - kArrowColumn, r.top, r.right, r.bottom };
            DrawArrowGlyph(dc, arrow, 3, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        }
    }
}

} // namespace

LRESULT CALLBACK MenuPopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        if (Level* level = ControlStateOf<Level>(hwnd); level && t_tracking) {
            PaintLevel(hwnd, level, t_tracking->owner);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void SetTrackPopupMenuHook(TrackPopupMenuHook hook)
{
    std::lock_guard<std::mutex> guard(HookLock());
    Hook() = std::move(hook);
}

} // namespace vinq::user

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    using vinq::user::Tracking;
    if (!IsMenu(menu) || !IsWindow(owner) || vinq::user::t_tracking)
        return FALSE;
    vinq::user::TrackPopupMenuHook hook;
    {
        std::lock_guard<std::mutex> guard(vinq::user::HookLock());
        hook = vinq::user::Hook();
    }
    UINT command;
    if (hook) {
        command = hook(menu, flags, x, y, owner);
    } else {
        vinq::user::EnsureSystemClasses();
        Tracking tracking;
        tracking.owner = owner;
        tracking.flags = flags;
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
        vinq::user::t_tracking = &tracking;
        command = 0;
        if (vinq::user::OpenLevel(&tracking, menu, POINT { x, y }, flags, nullptr))
            command = vinq::user::RunLoop(&tracking);
        if (!tracking.levels.empty() && GetCapture() == tracking.levels.front()->window)
            ReleaseCapture();
        vinq::user::CloseLevelsAbove(&tracking, 0);
        vinq::user::t_tracking = nullptr;
        if (IsWindow(owner))
            SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (!command)
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(command);
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return TRUE;
}
