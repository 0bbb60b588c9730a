#include "platform/user/ModalLoop.h"

#include "platform/user/WindowManager.h"

namespace vinq::user {

namespace {

thread_local ModalLoop* t_innermost = nullptr;
thread_local std::function<bool(MSG&)>* t_filter = nullptr;

} // namespace

void SetThreadMessageFilter(std::function<bool(MSG&)> filter)
{
    thread_local std::function<bool(MSG&)> stored;
    stored = std::move(filter);
    t_filter = stored ? &stored : nullptr;
}

void PumpMessage(MSG& msg, const std::function<bool(MSG&)>* dialogFilter)
{
    if (t_filter && (*t_filter)(msg))
        return;
    if (dialogFilter && *dialogFilter && (*dialogFilter)(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

ModalLoop::ModalLoop(HWND owner, HWND modal) : m_modal(modal)
{
    m_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (m_owner && m_owner != m_modal) {
        m_ownerWasEnabled = IsWindowEnabled(m_owner);
        if (m_ownerWasEnabled)
            EnableWindow(m_owner, FALSE);
    }
}

ModalLoop::~ModalLoop()
{
    if (m_owner && m_ownerWasEnabled && IsWindow(m_owner)) {
        EnableWindow(m_owner, TRUE);
        SetActiveWindow(m_owner);
    }
}

ModalLoop* ModalLoop::ForWindow(HWND modal)
{
    for (ModalLoop* loop = t_innermost; loop; loop = loop->m_outer) {
        if (loop->m_modal == modal)
            return loop;
    }
    return nullptr;
}

void ModalLoop::End(int result)
{
    if (m_ended)
        return;
    m_ended = true;
    m_result = result;
    // Wakes the loop when it sleeps in GetMessage.
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
}

int ModalLoop::Run()
{
    m_running = true;
    m_outer = t_innermost;
    t_innermost = this;
    MSG msg;
    bool idleCalled = false;
    while (!m_ended) {
        if (m_modal && !IsWindow(m_modal))
            break;
        if (m_idle && !idleCalled && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            idleCalled = true;
            m_idle();
            continue;
        }
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The outer loop must see the quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Painting leaves nothing new to do; anything else may.
        if (msg.message != WM_PAINT)
            idleCalled = false;
        PumpMessage(msg, &m_dialogFilter);
    }
    t_innermost = m_outer;
    m_running = false;
    return m_ended ? m_result : -1;
}

} // namespace vinq::user
