// What the framework layer keeps per thread: the message being handled, the object whose
// window is being created, the thread's CWinThread and whether it was asked to end.
#pragma once

#include "platform/user/WinUser.h"

class CWinThread;
class CWnd;

namespace vinq::mfc {

struct ThreadState {
    // The message AfxCallWndProc is handling (Default, reflection).
    MSG lastSentMsg {};
    // Attached to its window by the creation hook, before the window's first message.
    CWnd* wndInit { nullptr };
    HHOOK creationHook { nullptr };
    CWinThread* thread { nullptr };
    // AfxEndThread: the loop ends at its next look at the queue.
    bool endRequested { false };
    bool deleteOnEnd { false };
    UINT endCode { 0 };
};

ThreadState& CurrentThreadState();

} // namespace vinq::mfc
