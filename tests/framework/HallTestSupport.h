// What the hall link's tests share: an application whose hall-link state they set, the
// launchers' recording starter, a window on a thread of its own (a fake hall, a communication
// thread), and a sink that records what the frame would be handed.
#pragma once

#include "framework/HallLink.h"
#include "tests/framework/TestGameApp.h"

#include "platform/user/User.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class HallApp : public CStateGameApp {
public:
    using CGameApp::m_bDisconnectedWhilePlaying;
    using CGameApp::m_bRelaunch;
    using CGameApp::m_hHallWnd;
    using CGameApp::m_nNewerMajor;
    using CGameApp::m_nNewerMinor;
    using CGameApp::m_nPassOn;
    using CGameApp::m_nRoomId;
    using CGameApp::m_nServerPort;
    using CGameApp::m_szRoomName;
    using CGameApp::m_szServerAddress;
};

// While it lives the launchers record what they would start.
class RecordingStarter {
public:
    RecordingStarter()
    {
        vinq::framework::SetProcessStarter([this](const vinq::framework::ProcessStart& start) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_starts.push_back(start);
            return TRUE;
        });
    }
    ~RecordingStarter() { vinq::framework::SetProcessStarter(nullptr); }
    RecordingStarter(const RecordingStarter&) = delete;
    RecordingStarter& operator=(const RecordingStarter&) = delete;

    std::vector<vinq::framework::ProcessStart> Starts()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_starts;
    }

private:
    std::mutex m_lock;
    std::vector<vinq::framework::ProcessStart> m_starts;
};

// A window made on a platform thread of its own, which pumps its messages until the object
// ends; the handler runs on that thread.
class WindowThread {
public:
    using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

    explicit WindowThread(Handler handler) : m_handler(std::move(handler))
    {
        m_ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_thread = CreateThread(nullptr, 0, &WindowThread::Run, this, 0, &m_threadId);
        WaitForSingleObject(m_ready, INFINITE);
    }
    ~WindowThread()
    {
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        CloseHandle(m_ready);
    }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    DWORD ThreadId() const { return m_threadId; }

private:
    static DWORD Run(LPVOID parameter)
    {
        auto* self = static_cast<WindowThread*>(parameter);
        static const char kClass[] = "VinqHallTestWindow";
        static const bool registered = [] {
            WNDCLASSA wc {};
            wc.lpfnWndProc = &WindowThread::Proc;
            wc.cbWndExtra = sizeof(void*);
            wc.lpszClassName = kClass;
            return RegisterClass(&wc) != 0;
        }();
        if (registered)
            self->m_hwnd = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, self);
        SetEvent(self->m_ready);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
        DestroyWindow(self->m_hwnd);
        return 0;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<WindowThread*>(GetWindowLongPtr(hwnd, 0));
        if (self && self->m_handler && message != WM_NCCREATE && message != WM_CREATE && message != WM_DESTROY
            && message != WM_NCDESTROY)
            return self->m_handler(hwnd, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    Handler m_handler;
    HANDLE m_ready { nullptr };
    HANDLE m_thread { nullptr };
    DWORD m_threadId { 0 };
    HWND m_hwnd { nullptr };
};

// What the frame is handed by CGameApp::OnHallCopyData.
class RecordingSink : public vinq::framework::HallDataSink {
public:
    void OnHallEnterDataAccepted() override { calls.push_back("enter"); }
    void OnHallLookerAdded(const PlayerRecord& looker) override
    {
        calls.push_back("looker " + std::to_string(looker.nUserId));
    }
    void OnHallPlayerLeft(const HallLeaveRecord& record) override
    {
        calls.push_back("left " + std::to_string(record.nUserId) + " chair " + std::to_string(record.nChairNo));
    }
    void OnHallGameRecord(const BYTE* pData, int nLength) override
    {
        calls.push_back("game " + std::to_string(nLength) + " " + std::to_string(pData[0]));
    }
    void OnHallFrameRecord(const BYTE* pData, int nLength) override
    {
        calls.push_back("frame " + std::to_string(nLength) + " " + std::to_string(pData[0]));
    }

    std::vector<std::string> calls;
};

// Polls (in real time, up to ten seconds) until pred holds; pred may take what it finds.
inline bool WaitUntil(const std::function<bool()>& pred)
{
    for (int i = 0; i < 1000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
