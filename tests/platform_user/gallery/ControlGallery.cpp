#include "tests/platform_user/gallery/ControlGallery.h"

#include "platform/gdi/Gdi.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kMenuOwnerClass = "ControlGalleryMenuOwner";

const char* const kAmounts[] = { "1000", "2000", "5000", "8000", "10000", "12000", "15000", "18000", "20000", "30000",
    "50000", "80000" };

// A small picture of our own for the centred bitmap: bands of colour.
HBITMAP MakePicture()
{
    const int width = 48, height = 24;
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y * width + x)] = (x / 8) % 2 ? 0x2E7D32u : (y < height / 2 ? 0xF9A825u : 0x1565C0u);
    }
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

void DrawOwnerButton(const DRAWITEMSTRUCT& item)
{
    RECT r = item.rcItem;
    COLORREF face = (item.itemState & ODS_SELECTED) ? RGB(180, 60, 40) : RGB(220, 90, 60);
    FillSolidRect(item.hDC, &r, face);
    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(item.hDC, &focus);
    }
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(255, 255, 255));
    DrawTextA(item.hDC, "自绘", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void DrawOwnerMenuItem(const DRAWITEMSTRUCT& item)
{
    RECT r = item.rcItem;
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillSolidRect(item.hDC, &r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    // A portrait's place: a small framed square, then the player's name.
    RECT portrait { r.left + 3, r.top + 3, r.left + 3 + 16, r.top + 3 + 16 };
    FillSolidRect(item.hDC, &portrait, RGB(0, 128, 128));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT text { portrait.right + 6, r.top, r.right, r.bottom };
    DrawTextA(item.hDC, "玩家一号", -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

ControlGallery* GalleryOf(HWND hwnd) { return reinterpret_cast<ControlGallery*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)); }

} // namespace

ControlGallery::~ControlGallery()
{
    if (IsWindow(m_tip))
        DestroyWindow(m_tip);
    if (IsWindow(m_dialog))
        DestroyWindow(m_dialog);
    if (IsWindow(m_menuOwner))
        DestroyWindow(m_menuOwner);
    if (m_menu)
        DestroyMenu(m_menu);
    if (m_picture)
        DeleteObject(m_picture);
}

INT_PTR CALLBACK ControlGallery::DialogProc(HWND, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_BUTTON)
            DrawOwnerButton(*item);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

LRESULT CALLBACK ControlGallery::MenuOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ControlGallery* gallery = GalleryOf(hwnd);
    switch (msg) {
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemWidth = 130;
        measure->itemHeight = 22;
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawOwnerMenuItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ENTERIDLE:
        // The menu opens its submenu with the keys, then waits while the caller looks.
        if (gallery && wParam == MSGF_MENU) {
            if (gallery->m_menuSteps == 0) {
                PostMessage(hwnd, WM_KEYDOWN, VK_UP, 0);
                PostMessage(hwnd, WM_KEYDOWN, VK_RIGHT, 0);
            } else if (gallery->m_menuSteps == 1 && gallery->m_whileOpen) {
                auto whileOpen = std::move(gallery->m_whileOpen);
                whileOpen();
            }
            ++gallery->m_menuSteps;
        }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

bool ControlGallery::Open()
{
    m_dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(800), nullptr, &ControlGallery::DialogProc, 0);
    if (!m_dialog)
        return false;
    SetWindowPos(m_dialog, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CheckDlgButton(m_dialog, 801, BST_CHECKED);
    m_picture = MakePicture();
    SendDlgItemMessage(m_dialog, 805, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_picture));
    SetDlgItemText(m_dialog, 806, "游戏大厅欢迎你");
    SetDlgItemText(m_dialog, 807, "第一行：只读的多行文字\r\n第二行\r\n第三行\r\n第四行\r\n第五行\r\n第六行");
    HWND combo = GetDlgItem(m_dialog, 808);
    SendMessage(combo, CB_SETITEMHEIGHT, 0, 16);
    for (const char* amount : kAmounts)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(amount));
    ShowWindow(m_dialog, SW_SHOWNORMAL);
    // The single-line edit has the focus, its first two characters selected.
    SetFocus(GetDlgItem(m_dialog, 806));
    SendDlgItemMessage(m_dialog, 806, EM_SETSEL, 0, 4);
    UpdateWindow(m_dialog);
    return true;
}

void ControlGallery::DropCombo()
{
    HWND combo = GetDlgItem(m_dialog, 808);
    SendMessage(combo, CB_SETCURSEL, kListChoice, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessage(combo, CB_SETTOPINDEX, kListTop, 0);
}

void ControlGallery::RestOnButton()
{
    HWND button = GetDlgItem(m_dialog, IDCANCEL);
    m_tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_dialog, nullptr, nullptr,
        nullptr);
    TOOLINFOA tool { sizeof(TOOLINFOA), 0, button, 1, { 0, 0, 0, 0 }, nullptr, const_cast<LPSTR>("关闭这个窗口"), 0 };
    GetClientRect(button, &tool.rect);
    SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    // The pointer rests on the button: its move, relayed as the button's owner would.
    POINT centre { (tool.rect.left + tool.rect.right) / 2, (tool.rect.top + tool.rect.bottom) / 2 };
    POINT screen = centre;
    ClientToScreen(button, &screen);
    SetCursorPos(screen.x, screen.y);
    MSG move { button, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y), GetTickCount(), screen };
    SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

void ControlGallery::BuildMenu()
{
    m_menu = CreatePopupMenu();
    m_submenu = CreatePopupMenu();
    AppendMenu(m_submenu, MF_STRING, 1903, "积分：1024分");
    AppendMenu(m_submenu, MF_STRING, 1904, "银子：3000两");
    AppendMenu(m_menu, MF_OWNERDRAW, kOwnerDrawnCommand, nullptr);
    AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m_menu, MF_STRING, 1901, "详细信息");
    AppendMenu(m_menu, MF_STRING | MF_CHECKED, 32782, "允许看牌");
    AppendMenu(m_menu, MF_STRING | MF_GRAYED, 1905, "呼叫玩家");
    AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_submenu), "更多");
    SetMenuDefaultItem(m_menu, 1901, FALSE);
}

UINT ControlGallery::ShowMenu(std::function<void()> whileOpen)
{
    static const ATOM registered = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = &ControlGallery::MenuOwnerProc;
        wc.lpszClassName = kMenuOwnerClass;
        return RegisterClass(&wc);
    }();
    (void)registered;
    if (!m_menu)
        BuildMenu();
    if (!m_menuOwner) {
        m_menuOwner = CreateWindowEx(0, kMenuOwnerClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_menuOwner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    m_whileOpen = std::move(whileOpen);
    m_menuSteps = 0;
    RECT dialog;
    GetWindowRect(m_dialog, &dialog);
    return static_cast<UINT>(
        TrackPopupMenu(m_menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, dialog.right + 20, dialog.top, 0, m_menuOwner, nullptr));
}

HWND ControlGallery::SubmenuWindow() const
{
    // The topmost menu popup is the open submenu.
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        char name[16] = "";
        GetClassName(top, name, sizeof name);
        if (std::string(name) == "#32768" && IsWindowVisible(top))
            return top;
    }
    return nullptr;
}
