// Message maps: each class that declares one has a static table of entries, searched from the
// class's own table up through its bases' tables. An entry names a message (or a command or
// notification code and id range) and a small function that cracks the message's wParam and
// lParam into the handler's arguments and calls it. The macros keep MFC's vocabulary; the
// tables behind them are ours. Tables are built once and only read afterwards.
#pragma once

#include "platform/mfc/Geometry.h"
#include "platform/user/WinUser.h"

class CCmdTarget;

#define afx_msg

// Messages of the framework layer itself.
#define WM_CTLCOLOR 0x0019
#define WM_SIZEPARENT 0x0361
#define WM_INITIALUPDATE 0x0364
#define WM_REFLECT_BASE 0xBC00
#define CN_COMMAND 0

// A WM_CTLCOLOR... message as its handlers see it.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

// A WM_NOTIFY as a command target sees it: the record and where its answer goes.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// One call of an entry: the message, for commands the id, for colours and notifications the
// record above, and the answer the handler leaves.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;
    void* pExtra;
    LRESULT lResult;
};

// Calls the handler; false when it declined the message (a reflected handler that lets the
// parent have it too).
typedef BOOL (*AFX_PMSG)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        using ThisClass [[maybe_unused]] = theClass; \
        using TheBaseClass = baseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, nullptr } \
        }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

// An entry whose body sees pThis (the target as this class) and call.
#define VINQ_MFC_ENTRY(message, code, id, lastId, ...) \
    { static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), \
        [](CCmdTarget* pTarget, [[maybe_unused]] AFX_MSGCALL& call) -> BOOL { \
            [[maybe_unused]] ThisClass* pThis = static_cast<ThisClass*>(pTarget); \
            __VA_ARGS__ \
        } },
#define VINQ_MFC_MESSAGE(message, ...) VINQ_MFC_ENTRY(message, 0, 0, 0, __VA_ARGS__ return TRUE;)
#define VINQ_MFC_POINT() CPoint(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam))
#define VINQ_MFC_WND(value) CWnd::FromHandle(reinterpret_cast<HWND>(value))

// Window messages, with Windows' cracked arguments.
#define ON_WM_CREATE() \
    VINQ_MFC_MESSAGE(WM_CREATE, call.lResult = pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam));)
#define ON_WM_DESTROY() VINQ_MFC_MESSAGE(WM_DESTROY, pThis->OnDestroy();)
#define ON_WM_NCDESTROY() VINQ_MFC_MESSAGE(WM_NCDESTROY, pThis->OnNcDestroy();)
#define ON_WM_CLOSE() VINQ_MFC_MESSAGE(WM_CLOSE, pThis->OnClose();)
#define ON_WM_SIZE() \
    VINQ_MFC_MESSAGE(WM_SIZE, pThis->OnSize(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)
#define ON_WM_MOVE() VINQ_MFC_MESSAGE(WM_MOVE, pThis->OnMove(GET_X_LPARAM(call.lParam), GET_Y_LPARAM(call.lParam));)
#define ON_WM_TIMER() VINQ_MFC_MESSAGE(WM_TIMER, pThis->OnTimer(static_cast<UINT_PTR>(call.wParam));)
#define ON_WM_PAINT() VINQ_MFC_MESSAGE(WM_PAINT, pThis->OnPaint();)
#define ON_WM_ERASEBKGND() \
    VINQ_MFC_MESSAGE( \
        WM_ERASEBKGND, call.lResult = pThis->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)));)
#define ON_WM_CTLCOLOR() \
    VINQ_MFC_MESSAGE(WM_CTLCOLOR, { \
        auto* ctl = static_cast<AFX_CTLCOLOR*>(call.pExtra); \
        call.lResult = reinterpret_cast<LRESULT>( \
            pThis->OnCtlColor(CDC::FromHandle(ctl->hDC), CWnd::FromHandle(ctl->hWnd), ctl->nCtlType)); \
    })
#define ON_WM_SETCURSOR() \
    VINQ_MFC_MESSAGE( \
        WM_SETCURSOR, \
        call.lResult = pThis->OnSetCursor(VINQ_MFC_WND(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)
#define VINQ_MFC_MOUSE(message, handler) \
    VINQ_MFC_MESSAGE(message, pThis->handler(static_cast<UINT>(call.wParam), VINQ_MFC_POINT());)
#define ON_WM_MOUSEMOVE() VINQ_MFC_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() VINQ_MFC_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VINQ_MFC_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VINQ_MFC_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VINQ_MFC_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() VINQ_MFC_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() VINQ_MFC_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() VINQ_MFC_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEWHEEL() \
    VINQ_MFC_MESSAGE(WM_MOUSEWHEEL, \
                     call.lResult = pThis->OnMouseWheel( \
                         LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), VINQ_MFC_POINT());)
#define ON_WM_KEYDOWN() \
    VINQ_MFC_MESSAGE( \
        WM_KEYDOWN, pThis->OnKeyDown(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)
#define ON_WM_KEYUP() \
    VINQ_MFC_MESSAGE( \
        WM_KEYUP, pThis->OnKeyUp(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)
#define ON_WM_SHOWWINDOW() \
    VINQ_MFC_MESSAGE( \
        WM_SHOWWINDOW, pThis->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam));)
#define ON_WM_WINDOWPOSCHANGING() \
    VINQ_MFC_MESSAGE(WM_WINDOWPOSCHANGING, pThis->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam));)
#define ON_WM_GETMINMAXINFO() \
    VINQ_MFC_MESSAGE(WM_GETMINMAXINFO, pThis->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam));)
#define ON_WM_NCHITTEST() VINQ_MFC_MESSAGE(WM_NCHITTEST, call.lResult = pThis->OnNcHitTest(VINQ_MFC_POINT());)
#define ON_WM_CONTEXTMENU() \
    VINQ_MFC_MESSAGE(WM_CONTEXTMENU, pThis->OnContextMenu(VINQ_MFC_WND(call.wParam), VINQ_MFC_POINT());)
#define ON_WM_COPYDATA() \
    VINQ_MFC_MESSAGE( \
        WM_COPYDATA, \
        call.lResult = pThis->OnCopyData(VINQ_MFC_WND(call.wParam), reinterpret_cast<COPYDATASTRUCT*>(call.lParam));)
#define ON_WM_DRAWITEM() \
    VINQ_MFC_MESSAGE( \
        WM_DRAWITEM, \
        pThis->OnDrawItem(static_cast<int>(call.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); \
        call.lResult = TRUE;)
#define ON_WM_MEASUREITEM() \
    VINQ_MFC_MESSAGE( \
        WM_MEASUREITEM, \
        pThis->OnMeasureItem(static_cast<int>(call.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); \
        call.lResult = TRUE;)
#define ON_WM_SETFOCUS() VINQ_MFC_MESSAGE(WM_SETFOCUS, pThis->OnSetFocus(VINQ_MFC_WND(call.wParam));)
#define ON_WM_KILLFOCUS() VINQ_MFC_MESSAGE(WM_KILLFOCUS, pThis->OnKillFocus(VINQ_MFC_WND(call.wParam));)
#define ON_WM_ACTIVATE() \
    VINQ_MFC_MESSAGE( \
        WM_ACTIVATE, \
        pThis->OnActivate(LOWORD(call.wParam), VINQ_MFC_WND(call.lParam), static_cast<BOOL>(HIWORD(call.wParam)));)
#define ON_WM_CANCELMODE() VINQ_MFC_MESSAGE(WM_CANCELMODE, pThis->OnCancelMode();)
#define ON_WM_ENABLE() VINQ_MFC_MESSAGE(WM_ENABLE, pThis->OnEnable(static_cast<BOOL>(call.wParam));)
#define ON_WM_SYSCOLORCHANGE() VINQ_MFC_MESSAGE(WM_SYSCOLORCHANGE, pThis->OnSysColorChange();)
#define ON_WM_MOUSEACTIVATE() \
    VINQ_MFC_MESSAGE( \
        WM_MOUSEACTIVATE, \
        call.lResult = pThis->OnMouseActivate(VINQ_MFC_WND(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)
#define ON_WM_CAPTURECHANGED() VINQ_MFC_MESSAGE(WM_CAPTURECHANGED, pThis->OnCaptureChanged(VINQ_MFC_WND(call.lParam));)

// Any message with its raw parameters: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    VINQ_MFC_MESSAGE(message, call.lResult = pThis->memberFxn(call.wParam, call.lParam);)
// A window-less message of a thread: void handler(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn) VINQ_MFC_MESSAGE(message, pThis->memberFxn(call.wParam, call.lParam);)

// Commands (WM_COMMAND: menus, accelerators and control notifications).
#define ON_COMMAND(id, memberFxn) VINQ_MFC_ENTRY(WM_COMMAND, CN_COMMAND, id, id, pThis->memberFxn(); return TRUE;)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    VINQ_MFC_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, pThis->memberFxn(call.nID); return TRUE;)
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    VINQ_MFC_ENTRY(WM_COMMAND, static_cast<WORD>(wNotifyCode), id, id, pThis->memberFxn(); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// WM_NOTIFY: void handler(NMHDR*, LRESULT*).
#define VINQ_MFC_NOTIFY_CALL(memberFxn) \
    auto* notify = static_cast<AFX_NOTIFY*>(call.pExtra); \
    pThis->memberFxn(notify->pNMHDR, notify->pResult); \
    return TRUE;
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    VINQ_MFC_ENTRY(WM_NOTIFY, static_cast<WORD>(wNotifyCode), id, id, VINQ_MFC_NOTIFY_CALL(memberFxn))

// Notifications a control receives back from its parent (reflection), before the parent
// handles them itself.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    VINQ_MFC_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(wNotifyCode), 0, 0, VINQ_MFC_NOTIFY_CALL(memberFxn))
// BOOL handler(): FALSE lets the parent handle the command too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    VINQ_MFC_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(wNotifyCode), 0, 0, return pThis->memberFxn();)
// HBRUSH CtlColor(CDC*, UINT nCtlColor): a null brush lets the parent answer.
#define ON_WM_CTLCOLOR_REFLECT() \
    VINQ_MFC_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, { \
        auto* ctl = static_cast<AFX_CTLCOLOR*>(call.pExtra); \
        HBRUSH brush = pThis->CtlColor(CDC::FromHandle(ctl->hDC), ctl->nCtlType); \
        call.lResult = reinterpret_cast<LRESULT>(brush); \
        return brush != nullptr; \
    })
