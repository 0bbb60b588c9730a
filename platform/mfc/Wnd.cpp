// CWnd, first half: the handle maps, attaching and subclassing, creation through the
// thread's creation hook, destruction, and the window procedure that feeds WindowProc.
#include "platform/mfc/Wnd.h"

#include "platform/mfc/TempObjects.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinThread.h"

#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace vinq::mfc {

ThreadState& CurrentThreadState()
{
    thread_local ThreadState state;
    return state;
}

namespace {

    thread_local std::unordered_map<HWND, CWnd*> t_permanent;

    // The default class of plain windows: double clicks, the arrow, no background.
    LPCSTR DefaultWndClass() { return AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)); }

} // namespace

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    ThreadState& state = CurrentThreadState();
    if (code == HCBT_CREATEWND && state.wndInit) {
        CWnd* wnd = state.wndInit;
        state.wndInit = nullptr;
        if (wnd->Attach(reinterpret_cast<HWND>(wParam)))
            wnd->SubclassAttached();
    }
    return CallNextHookEx(state.creationHook, code, wParam, lParam);
}

} // namespace vinq::mfc

using vinq::mfc::CurrentThreadState;
using vinq::mfc::t_permanent;

CWnd::~CWnd()
{
    // A window never outlives its object. A derived class's handlers no longer run from here,
    // so a window that needs them is destroyed before its object.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto it = t_permanent.find(hWnd);
    return it == t_permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd))
        return permanent;
    if (!::IsWindow(hWnd))
        return nullptr;
    return vinq::mfc::TempObjectFor<CWnd, &CWnd::m_hWnd>(hWnd);
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (m_hWnd || !hWndNew || FromHandlePermanent(hWndNew))
        return FALSE;
    t_permanent[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd) {
        auto it = t_permanent.find(hWnd);
        if (it != t_permanent.end() && it->second == this)
            t_permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    SubclassAttached();
    return TRUE;
}

void CWnd::SubclassAttached()
{
    PreSubclassWindow();
    WNDPROC old
        = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return hWndControl && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = vinq::mfc::DefaultWndClass();
    return TRUE;
}

void CWnd::PreSubclassWindow() { }

void CWnd::PostNcDestroy() { }

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
    UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = PlatformModuleHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    vinq::mfc::ThreadState& state = CurrentThreadState();
    if (!state.creationHook)
        state.creationHook = ::SetWindowsHookEx(WH_CBT, &vinq::mfc::CreationHook, nullptr, ::GetCurrentThreadId());
    state.wndInit = this;
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
        cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (state.wndInit == this) {
        // The window never came to be (an unknown class): nothing of it reached this object.
        state.wndInit = nullptr;
        PostNcDestroy();
        return FALSE;
    }
    // A failed creation destroyed the window, and a self-deleting object with it.
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    if (FromHandlePermanent(m_hWnd) == this) {
        // WM_NCDESTROY detaches this object and may delete it.
        return ::DestroyWindow(m_hWnd);
    }
    BOOL destroyed = ::DestroyWindow(m_hWnd);
    if (destroyed)
        Detach();
    return destroyed;
}

const MSG* CWnd::GetCurrentMessage() { return &CurrentThreadState().lastSentMsg; }

LRESULT CWnd::Default()
{
    const MSG& msg = CurrentThreadState().lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    MSG& last = CurrentThreadState().lastSentMsg;
    MSG saved = last;
    last.hwnd = hWnd;
    last.message = nMsg;
    last.wParam = wParam;
    last.lParam = lParam;
    LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
    CurrentThreadState().lastSentMsg = saved;
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

void CWnd::OnNcDestroy()
{
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->m_pMainWnd == this) {
            // The thread's main window is gone: the thread's loop ends.
            ::PostQuitMessage(0);
            thread->m_pMainWnd = nullptr;
        }
        if (thread->m_pActiveWnd == this)
            thread->m_pActiveWnd = nullptr;
    }
    WNDPROC mine = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
    Default();
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == mine)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    PostNcDestroy();
}
