#include "platform/user/MessageBox.h"

#include "platform/base/Rect.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowFrame.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/WindowManager.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

using vinq::gdi::ButtonFace;
using vinq::gdi::DrawMessageBoxFace;
using vinq::gdi::MessageBoxFace;
using vinq::user::MessageBoxButtonRect;
using vinq::user::MessageBoxButtons;
using vinq::user::MessageBoxHook;
using vinq::user::ModalLoop;
using vinq::user::UserLock;
using vinq::user::WindowManager;
using vinq::user::kMessageBoxClass;

// Not the dialog class: a box is a window of its own here.
const char* const vinq::user::kMessageBoxClass = "MessageBoxWindow";

namespace {

constexpr int kBoxWidth = 360;
constexpr int kBoxHeight = 150;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kButtonBottom = 12;

std::mutex& HookLock()
{
    static std::mutex lock;
    return lock;
}

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

struct BoxState {
    std::string text;
    std::string caption;
    UINT type { 0 };
    std::vector<int> buttons;
    ModalLoop* loop { nullptr };
};

BoxState* StateOf(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLongPtr(box, GWLP_USERDATA)); }

void Answer(HWND box, int id)
{
    if (BoxState* state = StateOf(box); state && state->loop)
        state->loop->End(id);
}

int CancelAnswer(const std::vector<int>& buttons)
{
    for (int id : { IDCANCEL, IDNO, IDOK }) {
        if (std::find(buttons.begin(), buttons.end(), id) != buttons.end())
            return id;
    }
    return buttons.front();
}

const char* ButtonLabel(int id)
{
    switch (id) {
    case IDCANCEL:
        return "取消";
    case IDABORT:
        return "中止";
    case IDRETRY:
        return "重试";
    case IDIGNORE:
        return "忽略";
    case IDYES:
        return "是";
    case IDNO:
        return "否";
    default:
        return "确定";
    }
}

LPCSTR BoxIcon(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

void PaintBox(HWND hwnd, HDC dc, const BoxState& state)
{
    MessageBoxFace face;
    GetClientRect(hwnd, &face.client);
    if (LPCSTR icon = BoxIcon(state.type))
        face.icon = LoadIcon(nullptr, icon);
    face.text = state.text.c_str();
    size_t defaultIndex = std::min(static_cast<size_t>((state.type & MB_DEFMASK) >> 8), state.buttons.size() - 1);
    for (size_t i = 0; i < state.buttons.size(); ++i) {
        ButtonFace button;
        MessageBoxButtonRect(hwnd, state.buttons[i], &button.rect);
        button.label = ButtonLabel(state.buttons[i]);
        button.isDefault = i == defaultIndex;
        button.focused = i == defaultIndex;
        face.buttons.push_back(button);
    }
    DrawMessageBoxFace(dc, face);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    BoxState* state = StateOf(hwnd);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (state && dc)
            PaintBox(hwnd, dc, *state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONUP:
        if (state) {
            POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            for (int id : state->buttons) {
                RECT r;
                if (MessageBoxButtonRect(hwnd, id, &r) && PtInRect(&r, at))
                    Answer(hwnd, id);
            }
        }
        return 0;
    case WM_KEYDOWN:
        if (state && wParam == VK_RETURN) {
            size_t index = static_cast<size_t>((state->type & MB_DEFMASK) >> 8);
            Answer(hwnd, state->buttons[std::min(index, state->buttons.size() - 1)]);
        } else if (state && wParam == VK_ESCAPE) {
            Answer(hwnd, CancelAnswer(state->buttons));
        }
        return 0;
    case WM_CLOSE:
        if (state)
            Answer(hwnd, CancelAnswer(state->buttons));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterBoxClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = BoxProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kMessageBoxClass;
        RegisterClass(&wc);
        std::lock_guard<std::mutex> guard(UserLock());
        if (auto cls = WindowManager::Get().LookupClass(kMessageBoxClass))
            cls->system = true;
    });
}

} // namespace

void vinq::user::SetMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard<std::mutex> guard(HookLock());
    Hook() = std::move(hook);
}

std::vector<int> vinq::user::MessageBoxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return { IDOK, IDCANCEL };
    case MB_ABORTRETRYIGNORE:
        return { IDABORT, IDRETRY, IDIGNORE };
    case MB_YESNOCANCEL:
        return { IDYES, IDNO, IDCANCEL };
    case MB_YESNO:
        return { IDYES, IDNO };
    case MB_RETRYCANCEL:
        return { IDRETRY, IDCANCEL };
    default:
        return { IDOK };
    }
}

bool vinq::user::MessageBoxButtonRect(HWND box, int id, RECT* rect)
{
    BoxState* state = StateOf(box);
    if (!state || !rect)
        return false;
    auto it = std::find(state->buttons.begin(), state->buttons.end(), id);
    if (it == state->buttons.end())
        return false;
    RECT client;
    GetClientRect(box, &client);
    int count = static_cast<int>(state->buttons.size());
    int total = count * kButtonWidth + (count - 1) * kButtonGap;
    int left = (client.right - total) / 2 + static_cast<int>(it - state->buttons.begin()) * (kButtonWidth + kButtonGap);
    int top = client.bottom - kButtonBottom - kButtonHeight;
    *rect = RECT { left, top, left + kButtonWidth, top + kButtonHeight };
    return true;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> guard(HookLock());
        hook = Hook();
    }
    if (hook)
        return hook(owner, text ? text : "", caption ? caption : "\xB4\xED\xCE\xF3", type);
    RegisterBoxClass();
    BoxState state;
    state.text = text ? text : "";
    // Windows' default caption is "错误".
    state.caption = caption ? caption : "\xB4\xED\xCE\xF3";
    state.type = type;
    state.buttons = MessageBoxButtons(type);
    RECT area;
    if (!owner || !GetWindowRect(owner, &area))
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    int x = area.left + ((area.right - area.left) - kBoxWidth) / 2;
    int y = area.top + ((area.bottom - area.top) - kBoxHeight) / 2;
    DWORD exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    HWND box = CreateWindowEx(exStyle | WS_EX_DLGMODALFRAME, kMessageBoxClass, state.caption.c_str(),
        WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, kBoxWidth, kBoxHeight, owner, nullptr, nullptr, nullptr);
    if (!box)
        return 0;
    SetWindowLongPtr(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    int result;
    {
        ModalLoop loop(owner, box);
        state.loop = &loop;
        ShowWindow(box, SW_SHOW);
        SetFocus(box);
        result = loop.Run();
        state.loop = nullptr;
        if (IsWindow(box)) {
            SetWindowLongPtr(box, GWLP_USERDATA, 0);
            DestroyWindow(box);
        }
    }
    return result < 0 ? CancelAnswer(state.buttons) : result;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) { return MessageBox(owner, text, caption, type); }
