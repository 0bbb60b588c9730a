// Dialogs from templates: creation (the font, dialog units, the controls, WM_INITDIALOG and
// its focus), the dialog procedure's defaults, modal loops and EndDialog, and the items.
#include "platform/base/CRuntime.h"
#include "platform/base/CString.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/SystemClasses.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace vinq::user {

namespace {

// Behind the last pointer of the dialog's window data.
constexpr int kStateIndex = 3 * static_cast<int>(sizeof(LONG_PTR));

struct DialogState {
    HFONT font { nullptr };
    bool ownsFont { false };
    SIZE baseUnits { 8, 16 };
    WORD defId { 0 };
    // The control to give the focus when the dialog is next activated.
    HWND lastFocus { nullptr };
    bool ended { false };
    INT_PTR result { 0 };
};

DialogState* StateOf(HWND dialog)
{
    char name[16] = "";
    GetClassName(dialog, name, sizeof name);
    if (std::strcmp(name, WC_DIALOG) != 0)
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, kStateIndex));
}

// Windows' rule: the average width of the 52 letters and the font's height.
SIZE MeasureBaseUnits(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE letters {};
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(dc, alphabet, 52, &letters);
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE { (letters.cx / 26 + 1) / 2, metrics.tmHeight };
}

SIZE BaseUnitsOf(HFONT font, const DialogDescription& dialog)
{
    // The layouts of the program were drawn for these units of "宋体" 9, whatever the CJK
    // font that stands in for it measures.
    if (dialog.pointSize == 9 && dialog.face == "宋体")
        return SIZE { 6, 12 };
    return MeasureBaseUnits(font);
}

RECT ToPixels(const DialogState& state, short x, short y, short cx, short cy)
{
    LONG left = MulDiv(x, state.baseUnits.cx, 4), top = MulDiv(y, state.baseUnits.cy, 8);
    return RECT { left, top, left + MulDiv(cx, state.baseUnits.cx, 4), top + MulDiv(cy, state.baseUnits.cy, 8) };
}

WORD FirstDefaultButton(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return static_cast<WORD>(GetDlgCtrlID(child));
    }
    return 0;
}

bool CreateItems(HWND dialog, const DialogDescription& description, const DialogState& state, HINSTANCE instance)
{
    for (const DialogItemDescription& item : description.items) {
        WNDCLASSA known {};
        if (!GetClassInfo(instance, item.className.c_str(), &known)) {
            PlatformTrace("dialog: the template names the window class \"%s\", which is not registered",
                item.className.c_str());
            return false;
        }
        DWORD style = item.style | WS_CHILD;
        DWORD exStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        // Edits of a template get the sunken 3D edge in place of a flat border.
        if (GbkCompareNoCase(item.className.c_str(), WC_EDIT) == 0 && (style & WS_BORDER)) {
            style &= ~WS_BORDER;
            exStyle |= WS_EX_CLIENTEDGE;
        }
        RECT r = ToPixels(state, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowEx(exStyle, item.className.c_str(), item.text.c_str(), style, r.left, r.top,
            r.right - r.left, r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
            instance, nullptr);
        if (!control) {
            PlatformTrace("dialog: control %u of class \"%s\" could not be made", item.id, item.className.c_str());
            return false;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    return true;
}

POINT DialogOrigin(const DialogDescription& dialog, HWND parent, const RECT& window)
{
    bool child = (dialog.style & WS_CHILD) && !(dialog.style & WS_POPUP);
    POINT origin { window.left, window.top };
    if (dialog.style & DS_CENTER) {
        RECT work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        int width = window.right - window.left, height = window.bottom - window.top;
        return POINT { work.left + ((work.right - work.left) - width) / 2, work.top + ((work.bottom - work.top) - height) / 2 };
    }
    // Without DS_ABSALIGN a popup is placed from its parent's client area.
    if (!child && parent && !(dialog.style & DS_ABSALIGN))
        ClientToScreen(parent, &origin);
    return origin;
}

// Gives the dialog's focus to the control it should have: the remembered one, else the
// first tab stop.
void RestoreFocus(HWND dialog, DialogState* state)
{
    // A control that already has it (set in WM_INITDIALOG) keeps it.
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus))
        return;
    HWND target = state->lastFocus;
    if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target) || !IsWindowVisible(target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target)
        FocusDialogItem(target);
}

} // namespace

void FocusDialogItem(HWND control)
{
    SetFocus(control);
    HWND focus = GetFocus();
    if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(focus, EM_SETSEL, 0, -1);
}

} // namespace vinq::user

using vinq::user::DialogState;

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = vinq::user::StateOf(dialog);
    if (!state)
        return DefWindowProc(dialog, msg, wParam, lParam);
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC))) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, msg, wParam, lParam);
        if (handled) {
            // These answers are the procedure's own; the others are left in DWLP_MSGRESULT.
            bool direct = msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
            return direct ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
        if (!IsWindow(dialog))
            return 0;
    }
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        RECT client;
        GetClientRect(dialog, &client);
        vinq::user::FillBackground(dc, client, brush);
        return 1;
    }
    case WM_CLOSE: {
        // Closing is Cancel, unless the Cancel button is there and disabled.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        return state->defId ? MAKELRESULT(state->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        state->defId = static_cast<WORD>(wParam);
        vinq::user::UpdateDefaultButtonLook(dialog, GetFocus());
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), static_cast<BOOL>(wParam != 0));
        if (target)
            vinq::user::FocusDialogItem(target);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus))
                state->lastFocus = focus;
        } else if (IsWindowEnabled(dialog) && GetActiveWindow() == dialog) {
            // A notice read after another window took the activation restores nothing.
            vinq::user::RestoreFocus(dialog, state);
        }
        return 0;
    case WM_SETFOCUS:
        vinq::user::RestoreFocus(dialog, state);
        return 0;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_NCDESTROY:
        SetWindowLongPtr(dialog, vinq::user::kStateIndex, 0);
        if (state->ownsFont)
            DeleteObject(state->font);
        delete state;
        return DefWindowProc(dialog, msg, wParam, lParam);
    default:
        return DefWindowProc(dialog, msg, wParam, lParam);
    }
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
    LPARAM initParam)
{
    vinq::user::DialogDescription dialog;
    if (!vinq::user::ReadDialogTemplate(dialogTemplate, SIZE_MAX, &dialog)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    vinq::user::EnsureSystemClasses();
    auto state = std::make_unique<DialogState>();
    if ((dialog.style & DS_SETFONT) && !dialog.face.empty()) {
        state->font = CreateFontA(-MulDiv(dialog.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
            0, 0, dialog.face.c_str());
        state->ownsFont = state->font != nullptr;
        state->baseUnits = vinq::user::BaseUnitsOf(state->font, dialog);
    } else {
        state->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        LONG units = GetDialogBaseUnits();
        state->baseUnits = SIZE { LOWORD(units), HIWORD(units) };
    }
    DWORD style = dialog.style;
    DWORD exStyle = dialog.exStyle;
    if (style & DS_SYSMODAL)
        exStyle |= WS_EX_TOPMOST;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    // The template places the dialog's window and sizes its client area.
    RECT client = vinq::user::ToPixels(*state, dialog.x, dialog.y, dialog.cx, dialog.cy);
    RECT frame { 0, 0, client.right - client.left, client.bottom - client.top };
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    RECT window { client.left, client.top, client.left + (frame.right - frame.left), client.top + (frame.bottom - frame.top) };
    POINT origin = vinq::user::DialogOrigin(dialog, parent, window);
    HWND hwnd = CreateWindowEx(exStyle, WC_DIALOG, dialog.caption.c_str(), style & ~WS_VISIBLE, origin.x, origin.y,
        window.right - window.left, window.bottom - window.top, parent, nullptr, instance,
        reinterpret_cast<LPVOID>(initParam));
    if (!hwnd) {
        if (state->ownsFont)
            DeleteObject(state->font);
        return nullptr;
    }
    DialogState* raw = state.release();
    SetWindowLongPtr(hwnd, vinq::user::kStateIndex, reinterpret_cast<LONG_PTR>(raw));
    SetWindowLongPtr(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (style & DS_SETFONT)
        SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(raw->font), FALSE);
    if (!vinq::user::CreateItems(hwnd, dialog, *raw, instance)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    raw->defId = vinq::user::FirstDefaultButton(hwnd);
    HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    LRESULT setFocus = SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!IsWindow(hwnd))
        return nullptr;
    if (setFocus && first && IsWindow(first)) {
        // The focus waits until the dialog is active: a hidden dialog takes it from nobody.
        raw->lastFocus = first;
        if (GetActiveWindow() == hwnd)
            vinq::user::FocusDialogItem(first);
    }
    if ((style & WS_VISIBLE) && !IsWindowVisible(hwnd)) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

namespace {

const DLGTEMPLATE* TemplateResource(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = FindResource(instance, name, RT_DIALOG);
    return found ? static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(instance, found))) : nullptr;
}

} // namespace

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam)
{
    const DLGTEMPLATE* dialogTemplate = TemplateResource(instance, templateName);
    return dialogTemplate ? CreateDialogIndirectParam(instance, dialogTemplate, parent, proc, initParam) : nullptr;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
    LPARAM initParam)
{
    HWND owner = parent && parent != GetDesktopWindow() ? GetAncestor(parent, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, initParam);
    if (!dialog)
        return -1;
    DialogState* state = vinq::user::StateOf(dialog);
    INT_PTR result = -1;
    if (state && state->ended) {
        result = state->result;
    } else {
        vinq::user::ModalLoop loop(owner, dialog);
        bool idleMessages = owner && !(GetWindowLongPtr(dialog, GWL_STYLE) & DS_NOIDLEMSG);
        loop.SetIdleHandler([&] {
            if (idleMessages && IsWindow(owner))
                SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        });
        loop.SetDialogFilter([dialog](MSG& msg) { return IsDialogMessage(dialog, &msg) != FALSE; });
        // A modal dialog shows whatever its template says.
        if (!IsWindowVisible(dialog)) {
            ShowWindow(dialog, SW_SHOWNORMAL);
            UpdateWindow(dialog);
        }
        result = loop.Run();
    }
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam)
{
    const DLGTEMPLATE* dialogTemplate = TemplateResource(instance, templateName);
    return dialogTemplate ? DialogBoxIndirectParam(instance, dialogTemplate, parent, proc, initParam) : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = vinq::user::StateOf(dialog);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = result;
    if (vinq::user::ModalLoop* loop = vinq::user::ModalLoop::ForWindow(dialog))
        loop->End(static_cast<int>(result));
    else
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    static const SIZE units = vinq::user::MeasureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    DialogState* state = vinq::user::StateOf(dialog);
    if (!state || !rect)
        return FALSE;
    rect->left = MulDiv(rect->left, state->baseUnits.cx, 4);
    rect->right = MulDiv(rect->right, state->baseUnits.cx, 4);
    rect->top = MulDiv(rect->top, state->baseUnits.cy, 8);
    rect->bottom = MulDiv(rect->bottom, state->baseUnits.cy, 8);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[32] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    char* end = nullptr;
    const char* start = text;
    while (*start == ' ')
        ++start;
    LONG value = PlatformStrtol(start, &end, 10);
    bool ok = end != start && (isSigned || value >= 0);
    if (translated)
        *translated = ok;
    return ok ? static_cast<UINT>(value) : 0;
}
